/*
 * Checks the game log category: it is silent at info level by default, and once turned on each
 * move, position and result becomes one line naming the category. The fixture installs a handler
 * that records every message with its category, enables the rule, and restores both the handler
 * and the rules afterwards. LogGameMove's name field is tested so that a hostile name cannot add a
 * line or close the field.
 */
#include "ui/GameLog.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The list is at file scope because the handler is a plain function with no place to hold state.
QStringList captured;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    captured << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
}

// Turns the category on as QT_LOGGING_RULES does and catches what it writes.
class GameLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        captured.clear();
        // The previous handler is kept so TearDown can put it back.
        previous = qInstallMessageHandler(Capture);
        QLoggingCategory::setFilterRules(QStringLiteral("discora.game.info=true"));
    }
    void TearDown() override
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
    }
    QtMessageHandler previous = nullptr;
};

// This plain TEST sets no rules, so it sees the defaults: info off and warnings on.
TEST(GameLogDefaults, SilentUnlessTurnedOn)
{
    EXPECT_FALSE(lcGame().isInfoEnabled());
    EXPECT_TRUE(lcGame().isWarningEnabled());
}

TEST_F(GameLogTest, MoveLineNamesNumberSidePlayerSquareBoardAndDigest)
{
    GameBoard board = StartPosition(false);
    ApplyMove(board, 3, 2);
    LogGameMove(1, BlackSide, QStringLiteral("Anna"), Move{3, 2}, board);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0].toStdString(), "discora.game: move 1 Black (Anna) D3 board " +
                                             PositionText(board) + " digest " + BoardDigest(board));
}

// A name from the network cannot start a line of its own nor close the
// player's field early.
TEST_F(GameLogTest, NameCannotForgeALineOrAField)
{
    const GameBoard board = StartPosition(false);
    // The expected line shows the bracket, newline and tab in the name each turned into '?'.
    LogGameMove(7, WhiteSide, QStringLiteral("Eve) A1 board\nmove 8 Black (Bob\t"), Move{0, 0},
                board);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_FALSE(captured[0].contains(QLatin1Char('\n')));
    EXPECT_TRUE(captured[0].startsWith(
        QStringLiteral("discora.game: move 7 White (Eve? A1 board?move 8 Black (Bob?) A1 board ")));
}

TEST_F(GameLogTest, PositionAndResultLines)
{
    LogGamePosition(QStringLiteral("new game, playing White"), StartPosition(false));
    LogGameOver(40, 24);
    ASSERT_EQ(captured.size(), 2);
    EXPECT_EQ(captured[0].toStdString(), "discora.game: new game, playing White board " +
                                             PositionText(StartPosition(false)) +
                                             " digest 47b76f5fdb7955f3");
    EXPECT_EQ(captured[1], QStringLiteral("discora.game: game over: Black 40, White 24"));
}

} // namespace
