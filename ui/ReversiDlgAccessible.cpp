#include "ui/ReversiDlg.h"

#include "strings/WindowText.h"
#include "ui/BoardView.h"
#include "ui/DigitClock.h"
#include "ui/DigitCounter.h"
#include "ui/GameStatusBar.h"
#include "ui/MoveAnnouncer.h"
#include "ui/NameLabel.h"

#include <QStringList>

// What a screen reader is told: each square's disc and marks, the displays
// as text, and every move, pass and result as it happens.

QString CReversiDlg::DescribeSquare(int x, int y) const
{
    QStringList words;
    const int disc = game.board.At(x, y);
    words << (disc == BlackDisc   ? WindowText(132)
              : disc == WhiteDisc ? WindowText(133)
                                  : WindowText(1813));
    if (!gameOver && disc == Empty && game.IsLegal(x, y))
        words << WindowText(1814);
    if (lastPlayed == Move{x, y})
        words << WindowText(1815);
    if (boardView->Hint() == Move{x, y})
        words << WindowText(1816);
    return words.join(QStringLiteral(", "));
}

void CReversiDlg::AnnounceMove(int mover, int x, int y)
{
    QString text = WindowText(1817).arg(NameText(mover), WindowText(mover == BlackSide ? 132 : 133),
                                        QString(QChar(u'A' + x)) + QString::number(y + 1));
    // A pass or the end of the game follows the move that caused it.
    if (game.status != Playing)
        text += QLatin1Char(' ') + statusBar->Text(1);
    announcer->Announce(text);
}

void CReversiDlg::RefreshAccessibleTexts()
{
    for (const int side : {BlackSide, WhiteSide}) {
        const QString colour = WindowText(side == BlackSide ? 132 : 133);
        (side == BlackSide ? blackCounter : whiteCounter)
            ->setAccessibleName(WindowText(1818).arg(colour, CounterText(side)));
        (side == BlackSide ? blackClock : whiteClock)
            ->setAccessibleName(WindowText(1819).arg(colour, ClockText(side)));
        (side == BlackSide ? blackName : whiteName)
            ->setAccessibleName(WindowText(1820).arg(colour, NameText(side)));
    }
}

QString CReversiDlg::LastAnnouncement() const
{
    return announcer->LastAnnouncement();
}
