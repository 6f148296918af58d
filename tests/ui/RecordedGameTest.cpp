// Recorded games through the real window: the save dialog and its checks, the
// question before a replay, refused files, and a game recorded, saved,
// loaded and replayed to the same end.
#include "RecordedGameSupport.h"
#include "WindowTestSupport.h"

#include "../extras/ModalHelper.h"
#include "net/NetSession.h"
#include "record/DemoFile.h"
#include "record/DemoFileIo.h"
#include "settings/RecordFields.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/RecordedGame.h"
#include "ui/ReversiDlg.h"
#include "ui/SaveDemoDlg.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// Every load failure begins with this line. A specific reason, if any, follows after a blank line.
constexpr const char* FailedToLoad = "Failed to load demo.";

TEST(RecordedGame, TheQuestionNamesTheFileAsWritten)
{
    DemoFile demo;
    demo.title = "T";
    demo.credits = "C";
    demo.comment = "X";
    // Title and credits each follow a tab, but the comment follows its colon directly.
    EXPECT_EQ(DemoQuestionText(demo),
              "Do you want to play the following Demo?\nTitle:\tT\nCredits:\tC\nComment:X");
}

TEST(RecordedGame, SaveDialogAsksForTitleThenPlaceAndStaysOpen)
{
    TempHome home;
    MessageBoxRecorder boxes;
    struct Case
    {
        QString title;
        QString path;
        std::vector<std::string> messages;
    };
    // Title is checked before place. With both empty, both messages appear in that order. With
    // both filled, nothing is shown.
    const std::vector<Case> cases = {
        {"", "", {"Title is missing!", "You must specify where to save the demo."}},
        {"", "/tmp/x.dcd", {"Title is missing!"}},
        {"A game", "", {"You must specify where to save the demo."}},
        {"A game", "/tmp/x.dcd", {}},
    };
    // A fresh dialog per case, so no text carries over from the previous one.
    for (const Case& c : cases) {
        CSaveDemoDlg dialog;
        dialog.show();
        dialog.findChild<QLineEdit*>("control1031")->setText(c.title);
        dialog.findChild<QLineEdit*>("control1028")->setText(c.path);
        // Cleared just before accept, so only this case's boxes are compared.
        boxes.Clear();
        dialog.accept();
        EXPECT_EQ(boxes.Texts(), c.messages)
            << c.title.toStdString() << "|" << c.path.toStdString();
        for (const auto& shown : boxes.Messages())
            EXPECT_EQ(shown.flags, MB_ICONINFORMATION);
        // The dialog stays open whenever a check complained and closes only when both fields are
        // filled.
        EXPECT_EQ(dialog.isVisible(), !c.messages.empty());
    }
}

TEST(RecordedGame, SaveDialogLimitsAndChoosesTheFile)
{
    TempHome home;
    CSaveDemoDlg dialog;
    dialog.show();
    auto* title = dialog.findChild<QLineEdit*>("control1031");
    // The title is cut to 32 bytes: 40 'T's come back as 32.
    title->setText(QString(40, 'T'));
    EXPECT_EQ(dialog.Title(), std::string(32, 'T'));
    // Umlauts take two bytes of the field each.
    title->setText(QString(20, QChar(0xE4)));
    // Twenty two-byte characters are 40 bytes, so only 16 fit in the 32.
    EXPECT_EQ(dialog.Title().size(), 32u);
    dialog.findChild<QPlainTextEdit*>("control1019")->setPlainText(QString(600, 'c'));
    // The comment is cut to 512 bytes and the credits to 128.
    EXPECT_EQ(dialog.Comment(), std::string(512, 'c'));
    dialog.findChild<QLineEdit*>("control1029")->setText(QString(200, 'r'));
    EXPECT_EQ(dialog.Credits(), std::string(128, 'r'));
    // The path field is read-only, so the only way to set it is the browse button below.
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("control1028")->isReadOnly());

    const auto chosen = home.DataHome() / "discora" / "Demos" / "Mine.dcd";
    QString startedAt;
    // The answer is registered before the click, because the click blocks inside the modal file
    // dialog.
    WhenFileDialogOpens(chosen, &startedAt);
    dialog.findChild<QPushButton*>("control1030")->click();
    EXPECT_EQ(dialog.SavePath(), chosen.string());
    // The dialog starts in the Demos folder under the data home, filtered to .dcd files.
    EXPECT_EQ(startedAt.toStdString(),
              (home.DataHome() / "discora" / "Demos").string() + "|Reversi Demo Files (*.dcd)");
}

TEST(RecordedGame, SavingWritesTheRecordAndReportsAFailure)
{
    TempHome home;
    MessageBoxRecorder boxes;
    const auto existing = home.Root() / "old.dcd";
    std::ofstream(existing) << "an older file";
    struct Case
    {
        std::filesystem::path path;
        bool saved;
    };
    // The first case overwrites an existing file. The second targets a folder that does not exist,
    // so writing fails.
    const std::vector<Case> cases = {{existing, true}, {home.Root() / "missing" / "x.dcd", false}};
    for (const Case& c : cases) {
        CGame game;
        game.StartRecording();
        // (3, 2) is d3 for Black, then (2, 4) is c5 for White.
        ASSERT_TRUE(game.MakeMove(3, 2));
        ASSERT_TRUE(game.MakeMove(2, 4));
        boxes.Clear();
        WhenSaveDialogOpens({"Two moves", "line one\nline two", "Me", c.path});
        // Opens the save dialog, which is answered by WhenSaveDialogOpens above. Recording stops
        // whether or not the write succeeds.
        SaveRecordedGame(game, nullptr);
        EXPECT_FALSE(game.recording);
        if (!c.saved) {
            ASSERT_EQ(boxes.Messages().size(), 1u);
            EXPECT_EQ(boxes.Messages()[0].text, "Failed to save demo.");
            EXPECT_EQ(boxes.Messages()[0].flags, MB_ICONERROR);
            // A failed save keeps the recorded moves in memory.
            EXPECT_EQ(game.demoRecord.moveCount, 2);
            continue;
        }
        EXPECT_TRUE(boxes.Messages().empty());
        const std::vector<uint8_t> bytes = ReadBytes(c.path);
        // The file is fixed at 1197 bytes. The title is at 0 (32 bytes), credits at 32 (128) and
        // comment at 160 (512). The comment's newline is written as CRLF.
        ASSERT_EQ(bytes.size(), 1197u);
        EXPECT_EQ(GetText(bytes, 0, 32), "Two moves");
        EXPECT_EQ(GetText(bytes, 32, 128), "Me");
        EXPECT_EQ(GetText(bytes, 160, 512), "line one\r\nline two");
        const DemoReadResult read = ReadDemoFile(bytes);
        ASSERT_TRUE(read.demo);
        // Reading the file back must give the same moves that were recorded.
        EXPECT_EQ(read.demo->record, game.demoRecord);
    }
}

TEST(RecordedGame, ARecordThatWouldNotReplayIsNotOffered)
{
    TempHome home;
    MessageBoxRecorder boxes;
    CGame game;
    game.StartRecording();
    ASSERT_TRUE(game.MakeMove(3, 2));
    // A position adopted from elsewhere, as a spectator's board is.
    game.SetBoard(MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide));
    ASSERT_TRUE(game.MakeMove(2, 0));
    // The record is checked by replaying it from the opening, where c1 is not legal. The save is
    // therefore refused with the reason, and the file dialog is never shown.
    SaveRecordedGame(game, nullptr);
    EXPECT_FALSE(game.recording);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Failed to save demo.\n\nThe demo file is damaged: "
                                       "move 2 is not a legal move."});
}

TEST(RecordedGame, AGameRecordedSavedAndReplayedEndsTheSame)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    // ID_GAME_EXIT + 1 is skill level 1 in the level menu.
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Choose(ID_GAME_RECORD);
    EXPECT_TRUE(fixture.Checked(ID_GAME_RECORD));

    // The computer plays itself; the recording is offered at the end.
    const auto file = fixture.home.Root() / "selfplay.dcd";
    WhenSaveDialogOpens({"Self play", "", "", file});
    // Demo makes the computer play both sides. With recording on, the save dialog opens when that
    // game ends.
    fixture.Choose(ID_GAME_DEMO);
    ASSERT_TRUE(PlayComputerUntilOver(fixture));
    EXPECT_FALSE(fixture.Checked(ID_GAME_RECORD));
    const GameBoard played = window.Game().board;
    const int moves = window.Game().demoRecord.moveCount;

    const std::vector<uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 1197u);
    // Offset 673 holds the move count. Each entry from 677 is 8 bytes, x then y, so entries from
    // `moves` to 63 must be zero. 677 + 8 × 64 = 1189.
    EXPECT_EQ(GetInt32(bytes, 673), moves);
    for (int entry = moves; entry < 64; ++entry)
        EXPECT_EQ(GetInt32(bytes, 677 + 8 * entry) | GetInt32(bytes, 681 + 8 * entry), 0) << entry;
    // The last four-byte field, at 1193, is written as zero here.
    EXPECT_EQ(GetInt32(bytes, 1193), 0);

    const int gamesBefore = window.Profile().gamesPlayed;
    fixture.boxes.Clear();
    WhenFileDialogOpens(file);
    // The replay starts from the opening position, which the counter of 2 below shows.
    fixture.Choose(ID_GAME_REPLAY);
    ASSERT_EQ(fixture.boxes.Texts(),
              std::vector<std::string>{"Do you want to play the following Demo?\nTitle:\tSelf "
                                       "play\nCredits:\t\nComment:"});
    EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_YESNO | MB_ICONQUESTION);
    ASSERT_TRUE(window.IsReplaying());
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(fixture.Status(0), "Playing reversi");

    ReplayToTheEnd(window);
    EXPECT_FALSE(window.IsReplaying());
    // Replaying every recorded move gives the board the self-play game ended on.
    EXPECT_EQ(window.Game().board.cells, played.cells);
    EXPECT_EQ(fixture.Status(0), "Game Over");
    // A replayed game is nobody's result.
    EXPECT_EQ(window.Profile().gamesPlayed, gamesBefore);
}

TEST(RecordedGame, RefusedFilesLeaveTheGameAsItWas)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.ClickSquare(3, 2); // d3
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());

    // The reference file is the whole GameWithPasses game, encoded unchanged. Each case damages
    // one copy of it.
    const std::vector<uint8_t> good = [] {
        const DemoFileBytes bytes = EncodeDemoFile(DemoOf(GameWithPasses));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }();
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"short", [](auto& b) { b.resize(600); },
         "This is not a demo file: a demo file is exactly 1197 bytes long."},
        {"long", [](auto& b) { b.push_back(0); },
         "This is not a demo file: a demo file is exactly 1197 bytes long."},
        {"count 61", [](auto& b) { PutInt32(b, 673, 61); },
         "The demo file is damaged: its number of moves is not between 0 and 60."},
        {"first side 2", [](auto& b) { PutInt32(b, 1189, 2); },
         "The demo file is damaged: the side that moves first is neither black nor white."},
        {"coordinate 8", [](auto& b) { PutInt32(b, 677 + 8 * 4, 8); },
         "The demo file is damaged: move 5 is not on the board."},
        // Move 30 on f5, the square of the first move.
        {"illegal in the middle",
         [](auto& b) {
             // Entry index 29 is move 30. x = 5 and y = 4 is f5, already filled by the first move.
             PutInt32(b, 677 + 8 * 29, 5);
             PutInt32(b, 681 + 8 * 29, 4);
         },
         "The demo file is damaged: move 30 is not a legal move."},
    };
    // Taken after d3 and the computer's reply. Every refused file must leave exactly this board.
    const GameBoard before = window.Game().board;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const auto file = fixture.home.Root() / (std::string(c.name) + ".dcd");
        WriteBytes(file, bytes);
        fixture.boxes.Clear();
        WhenFileDialogOpens(file);
        fixture.Choose(ID_GAME_REPLAY);
        ASSERT_EQ(fixture.boxes.Messages().size(), 1u) << c.name;
        EXPECT_EQ(fixture.boxes.Messages()[0].text, std::string(FailedToLoad) + "\n\n" + c.reason)
            << c.name;
        EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_ICONERROR) << c.name;
        EXPECT_EQ(window.Game().board, before) << c.name;
        EXPECT_FALSE(window.IsReplaying()) << c.name;
    }

    // Not a file to read at all: a named pipe, which must not hang the window either.
    fixture.boxes.Clear();
    const auto pipe = fixture.home.Root() / "pipe.dcd";
    // Creates a named pipe readable and writable by the owner only. Its failure shows the bare
    // first line with no reason.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    WhenFileDialogOpens(pipe);
    fixture.Choose(ID_GAME_REPLAY);
    EXPECT_EQ(fixture.boxes.Texts(), std::vector<std::string>{FailedToLoad});
    EXPECT_EQ(window.Game().board, before);
}

TEST(RecordedGame, DecliningLeavesAFreshGameAndOldTextsReadAsWindows1252)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.ClickSquare(3, 2);
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());

    DemoFileBytes bytes = EncodeDemoFile(DemoOf(GameWithPasses));
    const std::string oldTitle = "Caf\xE9 \x80";
    // The 32-byte title field is zeroed first, so the old title ends at the first zero after its
    // bytes.
    std::fill(bytes.begin(), bytes.begin() + 32, uint8_t{0});
    std::copy(oldTitle.begin(), oldTitle.end(), bytes.begin());
    const auto file = fixture.home.Root() / "old.dcd";
    WriteBytes(file, {bytes.begin(), bytes.end()});

    // Declines the question that the replay asks.
    fixture.boxes.QueueAnswer(IDNO);
    WhenFileDialogOpens(file);
    fixture.Choose(ID_GAME_REPLAY);
    ASSERT_EQ(fixture.boxes.Messages().size(), 1u);
    // The title bytes are read as Windows-1252, so E9 becomes é and 80 becomes €.
    EXPECT_NE(fixture.boxes.Messages()[0].text.find("Title:\tCaf\u00E9 \u20AC\n"),
              std::string::npos);
    EXPECT_FALSE(window.IsReplaying());
    // 2 and 2 with "Playing reversi" show a new game, not the d3 game that was under way.
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(window.CounterText(WhiteSide), "2");
    EXPECT_EQ(fixture.Status(0), "Playing reversi");
}

TEST(RecordedGame, AClickOrAKeyStopsTheReplayAndThePlayerGoesOn)
{
    // Run twice: the replay is stopped by a board click once, and by an arrow key once.
    for (const bool byKey : {false, true}) {
        WindowFixture fixture;
        fixture.UseFastBoard();
        CReversiDlg& window = fixture.Open();
        fixture.Choose(ID_COLOUR_BLACK);
        const auto file = fixture.home.Root() / "game.dcd";
        ASSERT_TRUE(WriteDemoFileAt(file, DemoOf(GameWithPasses)));
        WhenFileDialogOpens(file);
        fixture.Choose(ID_GAME_REPLAY);
        ASSERT_TRUE(window.IsReplaying());

        // The timer runs the replay by itself.
        ASSERT_TRUE(
            fixture.WaitFor([&] { return window.Game().demoRecord.playbackIndex == 1; }, 5000));
        window.OnTimer(TIMER_REPLAY); // f4: Black to move again
        ASSERT_EQ(window.Game().board.sideToMove, BlackSide);
        if (byKey)
            fixture.Press(Qt::Key_Left);
        else
            fixture.ClickSquare(0, 0);
        EXPECT_FALSE(window.IsReplaying());
        // After f5 Black has 4 and White 1. White's f4 flips e4, giving 3 and 3, shown as "33".
        EXPECT_EQ(window.CounterText(BlackSide) + window.CounterText(WhiteSide), "33");
        // The click or key did nothing else, and no more moves come.
        window.OnTimer(TIMER_REPLAY);
        // The index stays at 2, so this tick played nothing.
        EXPECT_EQ(window.Game().demoRecord.playbackIndex, 2);
        fixture.ClickSquare(4, 2); // e3, Black's own move now
        // e3 flips e4 on the way to e5: Black goes from 3 to 5.
        EXPECT_EQ(window.CounterText(BlackSide), "5");
    }
}

TEST(RecordedGame, ANewGameFromAnywhereEndsTheReplay)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    const auto file = fixture.home.Root() / "game.dcd";
    ASSERT_TRUE(WriteDemoFileAt(file, DemoOf(GameWithPasses)));
    // By the menu, and as the console's !NEW or the network start one.
    const std::vector<std::function<void()>> starts = {[&] { fixture.Choose(ID_GAME_NEW); },
                                                       [&] { window.StartNewGame(); }};
    for (const auto& start : starts) {
        WhenFileDialogOpens(file);
        fixture.Choose(ID_GAME_REPLAY);
        ASSERT_TRUE(window.IsReplaying());
        for (int i = 0; i < 5; ++i)
            window.OnTimer(TIMER_REPLAY);
        start();
        EXPECT_FALSE(window.IsReplaying());
        // "22" is the opening 2 against 2, not the position five replayed moves reached.
        EXPECT_EQ(window.CounterText(BlackSide) + window.CounterText(WhiteSide), "22");
        EXPECT_TRUE(IsValidBoard(window.Game().board));
        // A stray replay tick after the new game must leave the board untouched.
        window.OnTimer(TIMER_REPLAY);
        EXPECT_EQ(window.CounterText(BlackSide) + window.CounterText(WhiteSide), "22");
    }
}

TEST(RecordedGame, ConnectingEndsTheReplayBeforeTheWizardOpens)
{
    // By the menu, and as the console's !CONNECT; the player cancels the
    // first window of the wizard.
    const std::vector<std::function<void(WindowFixture&)>> connects = {
        [](WindowFixture& fixture) { fixture.Choose(ID_MULTI_START); },
        [](WindowFixture& fixture) { fixture.Window().ConnectMultiplayer(); }};
    for (std::size_t index = 0; index < connects.size(); ++index) {
        WindowFixture fixture;
        fixture.UseFastBoard();
        CReversiDlg& window = fixture.Open();
        // A loopback session, so the connect command has a session to work with.
        window.SetNetSession(std::make_unique<CNetSession>(LoopbackSessionConfig()));
        // White, the player, is to move where the replay stops: no move of
        // the computer comes either.
        fixture.Choose(ID_COLOUR_WHITE);
        const auto file = fixture.home.Root() / "game.dcd";
        ASSERT_TRUE(WriteDemoFileAt(file, DemoOf(GameWithPasses)));
        WhenFileDialogOpens(file);
        fixture.Choose(ID_GAME_REPLAY);
        ASSERT_TRUE(window.IsReplaying()) << index;
        for (int i = 0; i < 5; ++i)
            window.OnTimer(TIMER_REPLAY);
        // Counters after five replayed moves, to show that nothing changes afterwards.
        const QString counters = window.CounterText(BlackSide) + window.CounterText(WhiteSide);

        bool wizardSeen = false;
        bool replayingBehindWizard = true;
        // Runs while the wizard is open, recording whether the replay had already stopped, then
        // cancels the wizard.
        WhenModalOpens([&](QWidget* modal) {
            wizardSeen = modal->inherits("CConnectDlg");
            replayingBehindWizard = window.IsReplaying();
            QMetaObject::invokeMethod(modal, "reject");
        });
        connects[index](fixture);
        EXPECT_TRUE(wizardSeen) << index;
        EXPECT_FALSE(replayingBehindWizard) << index;
        EXPECT_FALSE(window.IsReplaying()) << index;
        // No more moves come from the record.
        window.OnTimer(TIMER_REPLAY);
        // The playback index stays at the five moves played before connecting.
        EXPECT_EQ(window.Game().demoRecord.playbackIndex, 5) << index;
        EXPECT_EQ(window.CounterText(BlackSide) + window.CounterText(WhiteSide), counters) << index;
    }
}

TEST(RecordedGame, RecordingIsArmedForTheNextGameAndCanBeTakenBack)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.Choose(ID_GAME_RECORD);
    EXPECT_TRUE(fixture.Checked(ID_GAME_RECORD));
    // Recording during a game only arms it: the menu is checked, but the running game is not
    // recorded.
    EXPECT_FALSE(window.Game().recording);

    // The game that was under way ends; the request waits for the next one.
    const GameBoard nearTheEnd = MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide);
    window.Game().SetBoard(nearTheEnd);
    fixture.boxes.QueueAnswer(IDNO);
    // c1 flips b1. White then has no move, so Black's f8 flips g8 and every disc is black.
    fixture.ClickSquare(2, 0);
    fixture.ClickSquare(5, 7);
    ASSERT_TRUE(fixture.GameIsOver());
    // The armed request survives the game's end.
    EXPECT_TRUE(fixture.Checked(ID_GAME_RECORD));

    // F2 starts the next game, and the armed request becomes a recording.
    fixture.Press(Qt::Key_F2);
    EXPECT_TRUE(window.Game().recording);
    EXPECT_TRUE(fixture.Checked(ID_GAME_RECORD));
    // Choosing Record again stops this recording and clears the mark, so the following F2 records
    // nothing.
    fixture.Choose(ID_GAME_RECORD);
    EXPECT_FALSE(window.Game().recording);
    EXPECT_FALSE(fixture.Checked(ID_GAME_RECORD));
    fixture.Press(Qt::Key_F2);
    EXPECT_FALSE(window.Game().recording);
}

} // namespace
