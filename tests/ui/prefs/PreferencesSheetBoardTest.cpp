/*
 * Tests the board page, at index 2, of the preferences sheet. Tiles are written as bitmaps into
 * the program's and the user's board folders, the fixture's boardFileName is set as the stored
 * choice, and the page is then read back through its list, its selection and its preview pixmap.
 * Tiles differ in size, so the preview size tells which tile is shown. After accept or reject the
 * tests read boardFileName to see what the sheet took. The last test goes through RunPreferences
 * instead and answers the modal sheet from a queued timer.
 */
#include "PreferencesSheetFixture.h"

#include "ui/prefs/BackgroundProp.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace {

class BoardPageTest : public PreferencesSheetTest
{
protected:
    QListWidget* List() { return Find<QListWidget>("boards"); }
    QLabel* Preview() { return Find<QLabel>("preview"); }
    QStringList Listed()
    {
        QStringList names;
        for (int row = 0; row < List()->count(); ++row)
            names.append(List()->item(row)->text());
        return names;
    }
    QString Selected()
    {
        const QList<QListWidgetItem*> chosen = List()->selectedItems();
        return chosen.isEmpty() ? QString() : chosen.front()->text();
    }
    // A null pixmap gives an invalid size here, which is how the tests that expect no preview
    // differ from those with a preview.
    QSize PreviewSize() { return Preview()->pixmap().size(); }
    QListWidgetItem* Item(const QString& name)
    {
        const QList<QListWidgetItem*> found = List()->findItems(name, Qt::MatchExactly);
        // A missing name gives null; DoubleClick asserts against that, while Click passes it on
        // unchecked.
        return found.isEmpty() ? nullptr : found.front();
    }
    // Sets the current item as a single click would, but sends no mouse events.
    void Click(const QString& name) { List()->setCurrentItem(Item(name)); }
    void DoubleClick(const QString& name)
    {
        QListWidgetItem* item = Item(name);
        ASSERT_NE(item, nullptr);
        List()->setCurrentItem(item);
        const QPoint at = List()->visualItemRect(item).center();
        // The view takes a double click only after a press on the same item.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(BoardPageTest, ListsTheBoardsAndSelectsAndPreviewsTheCurrentOne)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    boardFileName = "Wood.bmp";
    Sheet().show();
    ShowPage(2);

    // Names are listed without their .bmp extension and in sorted order.
    EXPECT_EQ(Listed(), QStringList({"Default", "Wood"}));
    EXPECT_EQ(Selected(), "Wood");
    EXPECT_EQ(PreviewSize(), QSize(40, 40));
    // Showing the page and selecting the stored board does not count as a change.
    EXPECT_FALSE(Sheet().findChild<CBackgroundProp*>()->IsModified());
}

TEST_F(BoardPageTest, TheUsersOwnBoardsAreListedTooOnceAndWithoutRegardToCase)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "wood.bmp", 40, 40);
    // A board in both folders is listed once under a name compared without case, and the program
    // folder's spelling, wood, is the one shown. The extension is matched without case too, so
    // Marble.BMP is listed, while notes.txt is skipped.
    MakeTile(UserBoards() / "Marble.BMP", 36, 36);
    MakeTile(UserBoards() / "WOOD.bmp", 20, 20);
    MakeTile(UserBoards() / "notes.txt", 5, 5);
    boardFileName = "marble.bmp";
    ShowPage(2);

    EXPECT_EQ(Listed(), QStringList({"Default", "Marble", "wood"}));
    EXPECT_EQ(Selected(), "Marble");
    EXPECT_EQ(PreviewSize(), QSize(36, 36));
}

// A stored board that is gone selects the first board its name begins; the
// board of that very name always comes first.
TEST_F(BoardPageTest, TheStoredBoardIsFoundByTheStartOfItsName)
{
    struct Case
    {
        std::vector<const char*> tiles;
        const char* stored;
        QString selected;
    };
    // Wo.bmp selects Wood by prefix and Wood.bmp selects Woodland, the prefix compare ignores
    // case, an exact Wo wins over Wood, and a name that matches nothing leaves no selection.
    const std::vector<Case> cases = {
        {{"Default", "Wood"}, "Wo.bmp", "Wood"},
        {{"Default", "Woodland"}, "Wood.bmp", "Woodland"},
        {{"Default", "Wood"}, "wOOD.bmp", "Wood"},
        {{"Wo", "Wood"}, "Wo.bmp", "Wo"},
        {{"Default", "Wood"}, "Marble.bmp", ""},
    };
    ShowPage(2);
    auto* page = Sheet().findChild<CBackgroundProp*>();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts from an emptied folder and a reload, so only its own tiles are listed.
        std::filesystem::remove_all(Boards());
        std::filesystem::create_directories(Boards());
        for (const char* tile : c.tiles)
            MakeTile(Boards() / (std::string(tile) + ".bmp"), 30, 30);
        boardFileName = c.stored;
        page->Reload();
        EXPECT_EQ(Selected(), c.selected);
    }
    // OK takes the board selected.
    Sheet().accept();
    // The last case left nothing selected, so OK keeps the stored Marble.bmp unchanged.
    EXPECT_EQ(boardFileName, "Marble.bmp");
}

TEST_F(BoardPageTest, ANameWithDotsKeepsThemAndIsTakenWhole)
{
    // Only the final extension is stripped, and the full name comes back with .bmp when the board
    // is taken.
    MakeTile(Boards() / "my.board.bmp", 30, 30);
    ShowPage(2);
    EXPECT_EQ(Listed(), QStringList({"my.board"}));
    Click("my.board");
    EXPECT_EQ(PreviewSize(), QSize(30, 30));
    Sheet().accept();
    EXPECT_EQ(boardFileName, "my.board.bmp");
}

TEST_F(BoardPageTest, ASingleClickPreviewsAndOnlyOkTakesIt)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    ShowPage(2);
    Click("Wood");
    EXPECT_EQ(PreviewSize(), QSize(40, 40));
    // A single click changes only the preview and leaves boardFileName alone.
    EXPECT_EQ(boardFileName, "Default.bmp");
    Sheet().reject();
    EXPECT_EQ(boardFileName, "Default.bmp");
}

TEST_F(BoardPageTest, ASingleClickThenOkTakesTheBoard)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    ShowPage(2);
    Click("Wood");
    Sheet().accept();
    EXPECT_EQ(boardFileName, "Wood.bmp");
}

TEST_F(BoardPageTest, ADoubleClickTakesTheBoardAtOnceEvenIfCancelled)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    Sheet().show();
    ShowPage(2);
    // The double click is sent at the item's on-screen position, so the window must be exposed and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Sheet()));
    DoubleClick("Wood");
    EXPECT_EQ(boardFileName, "Wood.bmp");
    Sheet().reject();
    EXPECT_EQ(boardFileName, "Wood.bmp");
}

TEST_F(BoardPageTest, AnEmptyFolderShowsNoBoardsAndOkKeepsTheName)
{
    boardFileName = "Gone.bmp";
    ShowPage(2);
    EXPECT_EQ(List()->count(), 0);
    // No stored board is found and no tile exists, yet OK keeps the stored name rather than
    // clearing it.
    EXPECT_TRUE(Preview()->pixmap().isNull());
    Sheet().accept();
    EXPECT_EQ(boardFileName, "Gone.bmp");
}

TEST_F(BoardPageTest, AnUnreadableTileShowsNoPreviewButCanStillBeChosen)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    std::ofstream(Boards() / "Broken.bmp") << "not a bitmap";
    // The broken file cannot be read and the huge tile is refused as too wide, so neither shows a
    // preview.
    MakeTile(Boards() / "Huge.bmp", 2000, 40); // wider than a board accepts
    ShowPage(2);
    for (const char* name : {"Broken", "Huge"}) {
        SCOPED_TRACE(name);
        Click(name);
        EXPECT_TRUE(Preview()->pixmap().isNull());
    }
    Sheet().accept();
    // The last one clicked is still taken on OK, even without a preview.
    EXPECT_EQ(boardFileName, "Huge.bmp");
}

TEST_F(BoardPageTest, PreferencesCommandTellsWhetherTheBoardChanged)
{
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    // Built from the fixture's own fields; each run's choice is read back from boardFileName.
    const PreferencesData data{profile, server, boardFileName, skipSaveOnExit};

    // The sheet is modal: act on it once it is up.
    auto choose = [](const char* board, bool ok) {
        // A zero timeout runs once the modal sheet's event loop is going, so the active modal
        // widget is the sheet by then.
        QTimer::singleShot(0, [=] {
            auto* sheet = qobject_cast<CPreferencesSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            sheet->Pages()->setCurrentIndex(2);
            auto* list = sheet->findChild<QListWidget*>("boards");
            list->setCurrentItem(list->findItems(board, Qt::MatchExactly).front());
            ok ? sheet->accept() : sheet->reject();
        });
    };
    choose("Wood", true);
    EXPECT_TRUE(RunPreferences(nullptr, data, {}, {}).boardChanged);
    EXPECT_EQ(boardFileName, "Wood.bmp");

    choose("Default", false);
    EXPECT_FALSE(RunPreferences(nullptr, data, {}, {}).boardChanged);

    // wood.BMP against the chosen Wood.bmp is no change, because the names are compared without
    // case.
    boardFileName = "wood.BMP";
    choose("Wood", true);
    EXPECT_FALSE(RunPreferences(nullptr, data, {}, {}).boardChanged);
}

} // namespace
