// The main window as a player first meets it: frame, menus, options, the
// statistics dialog, and what survives a restart.
#include "WindowTestSupport.h"

#include "settings/PlayerData.h"
#include "settings/Registry.h"
#include "settings/WindowPlacement.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/NewPlayerDlg.h"
#include "ui/ReversiDlg.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Captions in menu order, with "-" for each separator, so a whole menu compares against one list.
QStringList ItemTexts(QMenu* popup)
{
    QStringList texts;
    for (QAction* action : popup->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

int32_t StoredInteger(const std::string& name)
{
    CRegistry registry;
    // Each stored option is a value under the Player1 key.
    registry.OpenKey(RegistryBasePath + "Player1", true);
    return registry.ReadInteger(name);
}
} // namespace

TEST(ReversiDlg, FreshStartShowsTheWindowAsMade)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();

    EXPECT_EQ(window.windowTitle(), "Discora 2001");
    // The client area is fixed at 421×505. The window's height is that plus the menu bar.
    EXPECT_EQ(window.ClientArea()->size(), QSize(421, 505));
    EXPECT_EQ(window.height(), window.CurrentMenu()->height() + 505);
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window is not resizable";

    // Only Sound among the options, level 3, Random and Black are checked.
    EXPECT_TRUE(fixture.Checked(ID_OPTION_SOUND));
    for (int id : {ID_OPTION_SHOWMOVES, ID_OPTION_MARKLAST, ID_OPTION_ALTSTART, ID_GAME_DEMO})
        EXPECT_FALSE(fixture.Checked(id)) << id;
    // Skill levels are ID_GAME_EXIT + 1 through + 9, and only level 3 starts checked.
    for (int level = 1; level <= 9; ++level)
        EXPECT_EQ(fixture.Checked(ID_GAME_EXIT + level), level == 3) << level;
    EXPECT_TRUE(fixture.Checked(ID_START_RANDOM));
    EXPECT_TRUE(fixture.Checked(ID_COLOUR_BLACK));
    EXPECT_FALSE(fixture.Checked(ID_COLOUR_WHITE));

    // Status pane 2 shows the skill level.
    EXPECT_EQ(fixture.Status(2), "Level: 3");
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(window.CounterText(WhiteSide), "2");
    EXPECT_EQ(window.ClockText(BlackSide), "00:00");
    EXPECT_EQ(window.ClockText(WhiteSide), "00:00");
    EXPECT_EQ(window.NameText(BlackSide), "Player1");
    EXPECT_EQ(window.NameText(WhiteSide), "Computer");
    EXPECT_TRUE(fixture.boxes.Messages().empty());
}

TEST(ReversiDlg, SingleMenuHasEveryItemAsWritten)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    // The single-player bar has Game, Options, Multiplayer and Help, in that order.
    const QList<QMenu*> popups = window.Menu(IDR_MENU_SINGLE)->Popups();
    ASSERT_EQ(popups.size(), 4);
    EXPECT_EQ(popups[0]->title(), "&Game");
    EXPECT_EQ(ItemTexts(popups[0]),
              QStringList({"&New\tF2", "-", "&Save\tF9", "&Load\tF10", "-", "&Undo\tCtrl + Z",
                           "&Hint\tCtrl + H", "-", "S&tatistics...\tCtrl + S", "-", "&Demo",
                           "&Record next game", "Re&play recorded game...", "-", "&Exit\tF12"}));
    EXPECT_EQ(popups[1]->title(), "&Options");
    EXPECT_EQ(ItemTexts(popups[1]),
              QStringList({"Show &possible moves\tF5", "&Mark last move\tF6", "So&und\tF7", "-",
                           "&Skill level", "&Who starts", "&Your color", "&Opponent", "-",
                           "&Alternative starting positon", "-", "&Preferences...\tF8"}));
    // Sub-menus hang off Options' actions 4 to 7: skill level, who starts, your color and
    // opponent.
    EXPECT_EQ(ItemTexts(popups[1]->actions()[4]->menu()),
              QStringList({"&1 Beginner", "&2", "&3 Novice", "&4", "&5 Expert", "&6", "&7 Master",
                           "&8", "&9 Champion"}));
    EXPECT_EQ(ItemTexts(popups[1]->actions()[5]->menu()),
              QStringList({"&Random", "&Computer", "&You"}));
    EXPECT_EQ(ItemTexts(popups[1]->actions()[6]->menu()), QStringList({"&Black", "&White"}));
    EXPECT_EQ(ItemTexts(popups[1]->actions()[7]->menu()),
              QStringList({"&Computer", "A &person at this machine..."}));
    EXPECT_EQ(popups[2]->title(), "&Multiplayer");
    EXPECT_EQ(ItemTexts(popups[2]),
              QStringList({"Start multiplayer game...\tCtrl + M", "-", "Chat...\tF11"}));
    EXPECT_EQ(popups[3]->title(), "&Help");
    EXPECT_EQ(ItemTexts(popups[3]),
              QStringList({"Help Contents...\tF1", "-", "&Credits...", "&About..."}));
}

TEST(ReversiDlg, TakingPartAndHostingMenusAsWritten)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    const QList<QMenu*> joined = window.Menu(IDR_MENU_JOINED)->Popups();
    ASSERT_EQ(joined.size(), 4);
    // Here the Statistics caption has a space after the tab, unlike the single-player menu's.
    EXPECT_EQ(ItemTexts(joined[0]), QStringList({"S&tatistics...\t Ctrl + S", "-", "&Exit\tF12"}));
    EXPECT_EQ(ItemTexts(joined[1]),
              QStringList({"Show &possible moves\tF5", "&Mark last move\tF6", "So&und\tF7", "-"}));
    EXPECT_EQ(ItemTexts(joined[2]), QStringList({"&Disconnect", "-", "Chat...\tF11"}));

    // The host menu's Game popup adds New. Its Options popup adds colour and the alternative
    // start, but not skill level.
    const QList<QMenu*> host = window.Menu(IDR_MENU_HOST)->Popups();
    ASSERT_EQ(host.size(), 4);
    EXPECT_EQ(ItemTexts(host[0]),
              QStringList({"&New\tF2", "-", "S&tatistics...\t Ctrl + S", "-", "&Exit\tF12"}));
    EXPECT_EQ(ItemTexts(host[1]),
              QStringList({"Show &possible moves\tF5", "&Mark last move\tF6", "So&und\tF7", "-",
                           "&Your color", "-", "&Alternative starting positon"}));
    EXPECT_EQ(ItemTexts(host[3]),
              QStringList({"Help Contents...\tF1", "-", "&Credits...", "&About..."}));
}

TEST(ReversiDlg, OptionKeysToggleTheirCheckMarks)
{
    WindowFixture fixture;
    fixture.Open();
    // F5 toggles the mark: the first press sets it and the second clears it.
    fixture.Press(Qt::Key_F5);
    EXPECT_TRUE(fixture.Checked(ID_OPTION_SHOWMOVES));
    fixture.Press(Qt::Key_F5);
    EXPECT_FALSE(fixture.Checked(ID_OPTION_SHOWMOVES)) << "F5 twice leaves it as it was";
    fixture.Press(Qt::Key_F6);
    EXPECT_TRUE(fixture.Checked(ID_OPTION_MARKLAST));
    fixture.Press(Qt::Key_F7);
    EXPECT_FALSE(fixture.Checked(ID_OPTION_SOUND));
    fixture.Choose(ID_OPTION_ALTSTART);
    EXPECT_TRUE(fixture.Checked(ID_OPTION_ALTSTART));
    // Who starts and colour are exclusive groups: checking one item clears the other items in its
    // group.
    fixture.Choose(ID_START_COMPUTER);
    EXPECT_FALSE(fixture.Checked(ID_START_RANDOM));
    EXPECT_TRUE(fixture.Checked(ID_START_COMPUTER));
    fixture.Choose(ID_COLOUR_WHITE);
    EXPECT_TRUE(fixture.Checked(ID_COLOUR_WHITE));
    EXPECT_FALSE(fixture.Checked(ID_COLOUR_BLACK));
}

// A bare Alt hands the keyboard to the menu bar: arrows walk its menus and
// Enter opens one, while the board's cursor and the game stay as they were.
TEST(ReversiDlg, AfterABareAltTheMenuBarTakesArrowsAndEnter)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    CMainMenu* bar = window.CurrentMenu();
    const QList<QMenu*> popups = bar->Popups();
    BoardCursor& cursor = window.BoardView()->Cursor();
    const Move cursorBefore = cursor.Get();

    // A bare Alt focuses the bar, with its first menu active.
    fixture.Press(Qt::Key_Alt);
    ASSERT_TRUE(bar->hasFocus());
    ASSERT_EQ(bar->activeAction(), popups[0]->menuAction());

    fixture.Press(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), popups[1]->menuAction());
    fixture.Press(Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), popups[0]->menuAction());
    // Help is one of the bar's menus: the arrows reach it both ways round.
    fixture.Press(Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), popups[3]->menuAction());
    fixture.Press(Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), popups[2]->menuAction());
    fixture.Press(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), popups[3]->menuAction());
    fixture.Press(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), popups[0]->menuAction());
    // It keeps its place at the right-hand end.
    EXPECT_GT(bar->actionGeometry(popups[3]->menuAction()).left(),
              bar->actionGeometry(popups[2]->menuAction()).right() + 20);
    // The arrows walked the menus only, so the board's cursor kept its square.
    EXPECT_EQ(cursor.Get(), cursorBefore);
    EXPECT_TRUE(cursor.IsIdle()) << "the board's cursor did not move";

    // Return opens the active menu. qWaitFor polls for up to 5000 ms until it is shown.
    fixture.Press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popups[0]->isVisible(); }, 5000))
        << "Enter opens the menu";
    EXPECT_EQ(window.CounterText(BlackSide), "2") << "no move was played";
    // Closes the opened popup.
    popups[0]->close();
}

TEST(ReversiDlg, OptionsAndPlacementSurviveARestartClosedWithEscape)
{
    WindowFixture fixture;
    {
        CReversiDlg& window = fixture.Open();
        // Every option is flipped from its default, and the window is moved, so the restart has
        // something to restore.
        fixture.Press(Qt::Key_F5);
        fixture.Press(Qt::Key_F6);
        fixture.Press(Qt::Key_F7);
        fixture.Choose(ID_OPTION_ALTSTART);
        window.move(137, 91);
        fixture.Press(Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible()) << "Escape ends the window at once";
        // Closing the window writes the options and placement before they are read back below.
        fixture.Close();
    }
    // Options are stored as 1 for on and 0 for off.
    EXPECT_EQ(StoredInteger("ShowMoves"), 1);
    EXPECT_EQ(StoredInteger("MarkLast"), 1);
    EXPECT_EQ(StoredInteger("AltStartPos"), 1);
    EXPECT_EQ(StoredInteger("Sound"), 0);
    // The placement is stored under the player's name and keeps the moved top-left corner.
    const std::optional<WindowPlacement> placement = LoadWindowPlacement("Player1");
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->normalPosition.left, 137);
    EXPECT_EQ(placement->normalPosition.top, 91);

    // Reopening in the same home brings back every check mark and the position, while the client
    // size stays 421×505.
    CReversiDlg& again = fixture.Open();
    EXPECT_TRUE(fixture.Checked(ID_OPTION_SHOWMOVES));
    EXPECT_TRUE(fixture.Checked(ID_OPTION_MARKLAST));
    EXPECT_FALSE(fixture.Checked(ID_OPTION_SOUND));
    EXPECT_TRUE(fixture.Checked(ID_OPTION_ALTSTART));
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(137, 91));
    EXPECT_EQ(again.ClientArea()->size(), QSize(421, 505));
}

TEST(ReversiDlg, StoredPlacementOfAnotherSizeKeepsTheClientSize)
{
    WindowFixture fixture;
    WindowPlacement stored;
    // A stored 900×700 rectangle only moves the window: its top-left is used, and the client size
    // stays fixed.
    stored.normalPosition = {60, 70, 60 + 900, 70 + 700};
    ASSERT_TRUE(SaveWindowPlacement("Player1", stored));
    CReversiDlg& window = fixture.Open();
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(60, 70));
    EXPECT_EQ(window.ClientArea()->size(), QSize(421, 505));
}

TEST(ReversiDlg, FirstCloseWritesTheDefaultsOfAFreshPlayer)
{
    WindowFixture fixture;
    fixture.Open();
    // Exit, then Close, writes the defaults of a player who changed nothing: Sound on, the other
    // options off.
    fixture.Choose(ID_GAME_EXIT);
    fixture.Close();
    EXPECT_EQ(StoredInteger("ShowMoves"), 0);
    EXPECT_EQ(StoredInteger("MarkLast"), 0);
    EXPECT_EQ(StoredInteger("AltStartPos"), 0);
    EXPECT_EQ(StoredInteger("Sound"), 1);
    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    std::string board;
    registry.ReadString("Board", board);
    // The board image of a fresh player is stored by name.
    EXPECT_EQ(board, "Default.bmp");
    EXPECT_TRUE(registry.ValueExists("WindowsPos"));
    EXPECT_TRUE(registry.ValueExists("PlayerData"));
}

TEST(ReversiDlg, SkillLevelWithoutAGameAsksNothing)
{
    WindowFixture fixture;
    fixture.Open();
    // Level 7 is chosen with no game under way, so there is no question.
    fixture.Choose(ID_GAME_EXIT + 7);
    EXPECT_TRUE(fixture.boxes.Messages().empty());
    EXPECT_TRUE(fixture.Checked(ID_GAME_EXIT + 7));
    EXPECT_FALSE(fixture.Checked(ID_GAME_EXIT + 3));
    EXPECT_EQ(fixture.Status(2), "Level: 7");
}

TEST(ReversiDlg, SkillLevelDuringAGameAsksFirst)
{
    WindowFixture fixture;
    fixture.Open();
    fixture.StartGameAsBlack();

    // With a game under way, changing the level asks first. No keeps level 3.
    fixture.boxes.QueueAnswer(IDNO);
    fixture.Choose(ID_GAME_EXIT + 5);
    ASSERT_EQ(fixture.boxes.Messages().size(), 1u);
    EXPECT_EQ(fixture.boxes.Messages()[0].text,
              "Statistics will not be recorded for this game if you change skill level. "
              "Change level?");
    EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_TRUE(fixture.Checked(ID_GAME_EXIT + 3)) << "No keeps the old level";
    EXPECT_FALSE(fixture.Checked(ID_GAME_EXIT + 5));
    EXPECT_EQ(fixture.Status(2), "Level: 3");

    fixture.boxes.QueueAnswer(IDYES);
    fixture.Choose(ID_GAME_EXIT + 5);
    EXPECT_TRUE(fixture.Checked(ID_GAME_EXIT + 5));
    EXPECT_FALSE(fixture.Checked(ID_GAME_EXIT + 3));
    EXPECT_EQ(fixture.Status(2), "Level: 5");
    // Yes switches the check mark, the status pane and the profile to level 5.
    EXPECT_EQ(fixture.Window().Profile().skillLevel, 5);
}

TEST(ReversiDlg, StatisticsDialogShowsTheProfile)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    window.Profile().gamesPlayed = 12;
    window.Profile().gamesWon = 7;
    window.Profile().gamesLost = 4;
    window.Profile().gamesDrawn = 1;
    // A negative ranking is shown as written, "-35".
    window.Profile().ranking = -35;

    QString group, title;
    QStringList numbers;
    // The dialog is modal, so the check is queued on a zero-delay timer that runs inside its event
    // loop. It reads the title, the group box and labels 1010 to 1014, then presses Return to
    // close the dialog.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        group = dialog->findChild<QGroupBox*>("control1009")->title();
        for (int id = 1010; id <= 1014; ++id)
            numbers << dialog->findChild<QLabel*>(QStringLiteral("control%1").arg(id))->text();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // Ctrl+S opens the statistics dialog and blocks until it closes.
    fixture.Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title, "Discora Statistics");
    EXPECT_EQ(group, "Statistics for Player1");
    // Labels 1010 to 1014 show played, won, lost, drawn and ranking in that order.
    EXPECT_EQ(numbers, QStringList({"12", "7", "4", "1", "-35"}));
}

TEST(ReversiDlg, NewPlayerDialogSwitchesTheProfileSavingTheOldOne)
{
    TempHome home;
    CPlayerData profile;
    profile.gamesPlayed = 3;
    CNewPlayerDlg dialog(profile, nullptr);
    auto* edit = dialog.findChild<QLineEdit*>("control1052");
    ASSERT_NE(edit, nullptr);
    // The new player's name is limited to 12 characters.
    EXPECT_EQ(edit->maxLength(), 12);
    edit->setText("Alice");
    dialog.accept();
    EXPECT_EQ(profile.name, "Alice");

    CPlayerData stored;
    ASSERT_TRUE(stored.LoadProfile());
    // The stored profile still holds 3 games played, the count the dialog was given.
    EXPECT_EQ(stored.gamesPlayed, 3) << "the previous player was saved first";
}
