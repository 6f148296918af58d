/*
 * Tests the chat console dialog against a fake host that stands in for the main window. Each test
 * types a line into the input and presses Return, then reads back the log's plain text, the host's
 * recorded calls, played moves and sent chat, and what is left in the input box. The fixture
 * builds a fresh console per test, which opens with its two welcome lines, so several checks read
 * the log from the third line on. One parameterized suite runs every console command through a
 * single test body, while the other tests cover moves, history, the player list, hiding and the
 * bounds on the log.
 */
#include "ui/chat/ChatDlg.h"
#include "ui/chat/ChatHost.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the main window and records what the console asked of it.
class FakeHost : public CChatHost
{
public:
    // Tests set these flags before typing to choose a branch in the console; for example, running
    // set with host cleared makes !NEW answer with Access denied instead of starting a game.
    bool running = false;
    bool host = false;
    bool canMove = true;
    // What SendChatText reports. It is false by default, and the console still logs the line and
    // clears the input when sending fails.
    bool sendWorks = false;
    // !SRVER prints this until a test replaces it, standing for a version block received from a
    // server.
    ServerVersion version = OwnVersion();

    // Names of the window commands in the order they were asked for; the command suite expects at
    // most one per typed line.
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> played;
    std::vector<std::string> chatSent;

    bool IsMultiplayerRunning() const override { return running; }
    bool CanLocalPlayerMove() const override { return canMove; }
    std::string ChatName() const override { return "Player1"; }
    void StartNewGame() override { calls.push_back("new"); }
    void ConnectMultiplayer() override { calls.push_back("connect"); }
    void DisconnectMultiplayer() override { calls.push_back("disconnect"); }
    void ExitProgram() override { calls.push_back("exit"); }
    void ShowCredits() override { calls.push_back("credits"); }
    // Moves arrive zero-based, letter to column and digit minus one to row, so =A3 is recorded as
    // (0, 2).
    void PlayLocalMove(int x, int y) override { played.emplace_back(x, y); }
    bool IsHost() const override { return host; }
    bool SendChatText(const std::string& text) override
    {
        chatSent.push_back(text);
        return sendWorks;
    }
    ServerVersion LastServerVersion() const override { return version; }
};

class ChatDlgTest : public ::testing::Test
{
protected:
    FakeHost host;
    // host is declared before chat, so it is constructed before the dialog that is given it and
    // destroyed after it.
    std::unique_ptr<CChatDlg> chat = std::make_unique<CChatDlg>(nullptr, host);

    // Widgets are looked up by object name on every call, so these names must match the ones the
    // dialog gives its children.
    QLineEdit* Input() { return chat->findChild<QLineEdit*>("input"); }
    QPlainTextEdit* Log() { return chat->findChild<QPlainTextEdit*>("log"); }

    // The log's lines as shown; every line ends with a line break.
    QStringList LogLines()
    {
        // Dropping the one trailing break keeps split from adding an empty last entry, and an
        // empty log gives an empty list rather than a list holding one empty string.
        QString text = Log()->toPlainText();
        if (text.endsWith('\n'))
            text.chop(1);
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
    // value() returns an empty string for index -1, so an emptied log yields "" here instead of
    // failing.
    QString LastLine() { return LogLines().value(LogLines().size() - 1); }

    void Type(const QString& line)
    {
        // Only the Return key makes the dialog act on the line; setting the text alone does
        // nothing.
        Input()->setText(line);
        QTest::keyClick(Input(), Qt::Key_Return);
    }
};

TEST_F(ChatDlgTest, OpensWithTheWelcomeLinesAndItsCaption)
{
    EXPECT_EQ(chat->windowTitle(), "Discora Chat");
    EXPECT_EQ(LogLines(), QStringList({"System> Welcome to Discora Chat.",
                                       "System> This is also a console. Type !HELP to view "
                                       "available commands."}));
    EXPECT_TRUE(Input()->text().isEmpty());
}

// One row of the command table: the typed text, the host's running and host flags, the expected
// new last log line and the expected window command.
struct CommandCase
{
    const char* typed;
    bool running;
    bool host;
    const char* answer; // the new last line, or nullptr for none
    const char* call;   // the window command run, or nullptr for none
};

class ChatCommandTest : public ChatDlgTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(ChatCommandTest, AnswersAndRunsTheWindowCommand)
{
    const CommandCase& c = GetParam();
    host.running = c.running;
    host.host = c.host;
    const QStringList before = LogLines();

    Type(c.typed);

    // A row with an answer must add exactly one line; a row without one must leave the log exactly
    // as it was.
    if (c.answer) {
        ASSERT_EQ(LogLines().size(), before.size() + 1);
        EXPECT_EQ(LastLine(), c.answer);
    } else {
        EXPECT_EQ(LogLines(), before);
    }
    if (c.call)
        EXPECT_EQ(host.calls, std::vector<std::string>{c.call});
    else
        EXPECT_TRUE(host.calls.empty());
    // Exit writes nothing and leaves the input as it was; every other
    // command clears it.
    EXPECT_EQ(Input()->text().isEmpty(), std::string(c.call ? c.call : "") != "exit");
    // No command is ever sent out as chat, whatever the flags.
    EXPECT_TRUE(host.chatSent.empty());
}

// The rows show that commands ignore case and trailing words, as in !NEW now. !NEW is refused only
// when connected without being host, while !HINTS and !SPECTATORS are refused in every state
// tried. !QUIT does the same as !EXIT.
INSTANTIATE_TEST_SUITE_P(
    Commands, ChatCommandTest,
    ::testing::Values(
        CommandCase{"!NEW", false, false, "System> Starting new game.", "new"},
        CommandCase{"!new", false, false, "System> Starting new game.", "new"},
        CommandCase{"!NEW now", false, false, "System> Starting new game.", "new"},
        CommandCase{"!NEW", true, true, "System> Starting new game.", "new"},
        CommandCase{"!NEW", true, false, "System> Access denied!", nullptr},
        CommandCase{"!DISCONNECT", true, false, "System> Disconnecting...", "disconnect"},
        CommandCase{"!DISCONNECT", false, false, "System> You are not connected.", nullptr},
        CommandCase{"!CONNECT", false, false, "System> Connecting...", "connect"},
        CommandCase{"!Connect", true, false, "System> You are already connected.", nullptr},
        CommandCase{"!EXIT", false, false, nullptr, "exit"},
        CommandCase{"!quit", true, true, nullptr, "exit"},
        CommandCase{"!CREDITS", false, false, nullptr, "credits"},
        CommandCase{"!HINTS ON", true, true, "System> Access denied!", nullptr},
        CommandCase{"!hints", false, false, "System> Access denied!", nullptr},
        CommandCase{"!SPECTATORS OFF", true, true, "System> Access denied!", nullptr},
        CommandCase{"!SPECTATORS", false, false, "System> Access denied!", nullptr}));

TEST_F(ChatDlgTest, HelpListsEveryCommand)
{
    Type("!help");
    // mid(2) skips the two welcome lines, so the list holds only the help text.
    const QStringList lines = LogLines().mid(2);
    EXPECT_EQ(lines, QStringList({
                         "System> Help: The following commands are avaialble:",
                         "System> = - Execute a move. Syntax: =[A..H][1..8]",
                         "System> !NEW - Starts a new game.",
                         "System> !CONNECT - Multiplayer connect.",
                         "System> !DISCONNECT - Multiplayer disconnect.",
                         "System> !EXIT or !QUIT - Exit the game.",
                         "System> !CREDITS - Show credits.",
                         "System> !CLS - Clear screen.",
                         "System> !SRVER - Get the server version.",
                         "System> !HINTS [ON|OFF] - Enables or disables hints.",
                         "System> !SPECTATORS [ON|OFF] - Allow or deny spectators to connect.",
                     }));
    EXPECT_TRUE(Input()->text().isEmpty());
}

TEST_F(ChatDlgTest, ServerVersionIsTheOwnOneUntilAServerSentItsBlock)
{
    Type("!SRVER");
    EXPECT_EQ(LogLines().mid(2), QStringList({"System> Server version:Discora 2001 v1.11",
                                              "System> Server protocol: 2"}));

    // Replacing the host's version changes the next answer. mid(4) skips the welcome lines and the
    // first answer's two lines.
    host.version = {"Discora 2001 v1.20", 3};
    Type("!srver");
    EXPECT_EQ(LogLines().mid(4), QStringList({"System> Server version:Discora 2001 v1.20",
                                              "System> Server protocol: 3"}));
}

TEST_F(ChatDlgTest, ClsEmptiesTheLogAndTheNextLineStartsAFreshOne)
{
    Type("!CLS");
    // After !CLS the log is wholly empty, with not even a line about the clearing.
    EXPECT_TRUE(Log()->toPlainText().isEmpty());
    Type("hello");
    EXPECT_EQ(LogLines(), QStringList({"Player1> hello"}));
}

TEST_F(ChatDlgTest, ChatLinesGoToEveryoneAndToTheOwnLogEvenWhenSendingFails)
{
    // sendWorks is left false, yet the line is still logged with the chat name and the input is
    // cleared.
    Type("good game");
    EXPECT_EQ(host.chatSent, std::vector<std::string>{"Player1> good game"});
    EXPECT_EQ(LastLine(), "Player1> good game");
    EXPECT_TRUE(Input()->text().isEmpty());
}

TEST_F(ChatDlgTest, EmptyInputDoesNothing)
{
    const QStringList before = LogLines();
    Type("");
    EXPECT_EQ(LogLines(), before);
    EXPECT_TRUE(host.chatSent.empty());
    // Nothing went into the history either.
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_TRUE(Input()->text().isEmpty());
}

TEST_F(ChatDlgTest, TypedMoveIsPlayedAndShownAsChat)
{
    // The square is typed in lower case, but the echo is written in upper case as Move=A3 and is
    // both logged and sent as chat.
    Type("=a3");
    EXPECT_EQ(host.played, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(LastLine(), "Player1> Move=A3");
    EXPECT_EQ(host.chatSent, std::vector<std::string>{"Player1> Move=A3"});
    EXPECT_TRUE(Input()->text().isEmpty());

    Type("=H8");
    // =H8 is the far corner, (7, 7).
    EXPECT_EQ(host.played.back(), std::make_pair(7, 7));
}

TEST_F(ChatDlgTest, MoveInMultiplayerGoesToTheWindowOnceAndOutAsChat)
{
    host.running = true;
    host.sendWorks = true;
    // When connected, the move still reaches the window only once and goes out as chat only once.
    Type("=C4");
    EXPECT_EQ(host.played, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(host.chatSent, std::vector<std::string>{"Player1> Move=C4"});
}

TEST_F(ChatDlgTest, BadSquaresGiveTheSyntaxLineAndKeepTheInput)
{
    // Each entry is three characters long but fails a check: row 9, column I, row 0, the digit and
    // letter swapped, and a character just below A. The bad line stays in the input so it can be
    // corrected.
    for (const char* typed : {"=A9", "=I3", "=A0", "=3A", "=@1"}) {
        SCOPED_TRACE(typed);
        Type(typed);
        EXPECT_EQ(LastLine(), "Invalid move. Syntax: =[A..H][1..8] e.g. =A3");
        EXPECT_EQ(Input()->text(), typed);
    }
    EXPECT_TRUE(host.played.empty());
    EXPECT_TRUE(host.chatSent.empty());
}

TEST_F(ChatDlgTest, FourCharacterMoveIsChat)
{
    // Only a line of exactly three characters is parsed as a move; with a fourth character the
    // whole line is plain chat.
    Type("=A34");
    EXPECT_TRUE(host.played.empty());
    EXPECT_EQ(LastLine(), "Player1> =A34");
}

TEST_F(ChatDlgTest, MoveOutOfTurnIsRefusedBeforeItsSyntaxIsChecked)
{
    // With canMove false the turn check comes first, so even =Z9 gets the turn message. The input
    // is cleared and nothing is played or sent.
    host.canMove = false;
    for (const char* typed : {"=A3", "=Z9"}) {
        Type(typed);
        EXPECT_EQ(LastLine(), "System> Wait for your turn!");
        EXPECT_TRUE(Input()->text().isEmpty());
    }
    EXPECT_TRUE(host.played.empty());
    EXPECT_TRUE(host.chatSent.empty());
}

TEST_F(ChatDlgTest, HistoryKeepsTheNewestHundredLinesAndStopsAtBothEnds)
{
    // 101 lines against a limit of 100 push the first line out of the history.
    for (int i = 1; i <= 101; ++i)
        Type(QString("line %1").arg(i));

    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->text(), "line 101");
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->text(), "line 100");
    // 150 presses are more than the history holds, so Up stops on the oldest kept line instead of
    // wrapping around.
    for (int i = 0; i < 150; ++i)
        QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->text(), "line 2"); // line 1 was pushed out

    QTest::keyClick(Input(), Qt::Key_Down);
    EXPECT_EQ(Input()->text(), "line 3");
    // Down likewise stops on the newest line rather than going past it to an empty input.
    for (int i = 0; i < 150; ++i)
        QTest::keyClick(Input(), Qt::Key_Down);
    EXPECT_EQ(Input()->text(), "line 101");
}

TEST_F(ChatDlgTest, ArrowKeysWithoutHistoryLeaveTheInputAlone)
{
    Input()->setText("typing");
    QTest::keyClick(Input(), Qt::Key_Down);
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->text(), "typing");
}

TEST_F(ChatDlgTest, KeysInTheLogAreSwallowed)
{
    const QString before = Log()->toPlainText();
    Log()->setFocus();
    // Plain letters, Ctrl+A and Backspace all leave both the content and the selection unchanged.
    QTest::keyClicks(Log(), "abc");
    QTest::keyClick(Log(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Log(), Qt::Key_Backspace);
    EXPECT_EQ(Log()->toPlainText(), before);
    EXPECT_FALSE(Log()->textCursor().hasSelection());
}

TEST_F(ChatDlgTest, EscapeHidesAndReopeningShowsTheSameConsole)
{
    chat->Open();
    Type("hello");
    Input()->setText("half typed");
    // Escape hides the console without destroying it, so its log, input and history survive for
    // the next Open.
    QTest::keyClick(chat.get(), Qt::Key_Escape);
    EXPECT_FALSE(chat->isVisible());

    chat->Open();
    EXPECT_TRUE(chat->isVisible());
    // Three lines: the two welcome lines and hello. Reopening adds no second welcome.
    EXPECT_EQ(LogLines().size(), 3); // no second welcome
    EXPECT_EQ(Input()->text(), "half typed");
    QTest::keyClick(Input(), Qt::Key_Up);
    EXPECT_EQ(Input()->text(), "hello");
}

TEST_F(ChatDlgTest, ArrivingChatShowsTheWindowAndKeepsTheInput)
{
    Input()->setText("half typed");
    // Chat from a peer opens the console on its own and does not touch what the user has half
    // typed.
    chat->ReceiveChat("Opponent> hi there");
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(LastLine(), "Opponent> hi there");
    EXPECT_EQ(Input()->text(), "half typed");
}

TEST_F(ChatDlgTest, TheWindowIsBlackWithAWhitePlayersLabel)
{
    chat->Open();
    const QImage shot = chat->grab().toImage();
    // The pixel at (1, 1) lies on the window's own background, away from any child widget.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::black));
    auto* label = chat->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Online players");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(ChatDlgTest, OnlinePlayersAreListedSortedAndCanBeEmptied)
{
    auto* list = chat->findChild<QListWidget*>("players");
    // The order anna, Bob, Zed shows that sorting ignores case; a plain character-code sort would
    // put Bob and Zed before anna.
    chat->UpdatePlayerList({"Zed", "anna", "Bob"});
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "anna");
    EXPECT_EQ(list->item(1)->text(), "Bob");
    EXPECT_EQ(list->item(2)->text(), "Zed");
    // An empty list clears every entry.
    chat->UpdatePlayerList({});
    EXPECT_EQ(list->count(), 0);
}

// A peer's long chat lines fill the log by characters long before its
// line limit: the oldest go, the newest stay whole.
TEST_F(ChatDlgTest, TheLogIsBoundedByCharactersAsWellAsLines)
{
    // 400 lines of about 4100 characters each come to some 1.6 million characters, far beyond the
    // 600 KiB bound that is checked, while staying above the 200-line count that is also checked.
    for (int i = 0; i < 400; ++i)
        chat->ReceiveChat(std::to_string(i) + "> " + std::string(4096, 'x'));
    const QStringList lines = LogLines();
    EXPECT_LT(Log()->document()->characterCount(), 600 * 1024);
    EXPECT_LT(lines.size(), 200);
    EXPECT_EQ(lines.last(), "399> " + QString(4096, 'x'));
    // The oldest line kept still ends with its full run of x, so it was not cut short at its tail.
    EXPECT_TRUE(lines.first().endsWith(QString(4096, 'x')));
}

} // namespace
