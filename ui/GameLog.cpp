#include "ui/GameLog.h"

Q_LOGGING_CATEGORY(lcGame, "discora.game", QtWarningMsg)

namespace {
// A player's name comes from the network: nothing in it may start a line of
// its own or pass for another field.
QString Printable(QString text)
{
    for (QChar& c : text)
        if (!c.isPrint() || c == QLatin1Char(')'))
            c = QLatin1Char('?');
    return text;
}

QString BoardText(const GameBoard& board)
{
    return QStringLiteral("board %1 digest %2")
        .arg(QString::fromStdString(PositionText(board)),
             QString::fromStdString(BoardDigest(board)));
}
} // namespace

void LogGameMove(int number, int side, const QString& who, Move square, const GameBoard& board)
{
    qCInfo(lcGame).noquote() << "move" << number << (side == BlackSide ? "Black" : "White")
                             << QStringLiteral("(%1)").arg(Printable(who))
                             << QString::fromStdString(SquareName(square)) << BoardText(board);
}

void LogGamePosition(const QString& event, const GameBoard& board)
{
    qCInfo(lcGame).noquote() << event << BoardText(board);
}

void LogGameOver(int blackDiscs, int whiteDiscs)
{
    qCInfo(lcGame).nospace() << "game over: Black " << blackDiscs << ", White " << whiteDiscs;
}
