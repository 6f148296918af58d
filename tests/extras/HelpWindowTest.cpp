/*
 * Checks the help window: the page and list it opens at, following links and list entries,
 * ShowHelpContents reusing one window, and use from inside a modal dialog. It also checks that
 * every link in the shipped book and its translations resolves, and that a language's book falls
 * back to English page by page. Lastly, it checks what a missing book or a name leading outside
 * the help folder shows. Tests that need a book of their own write it into a TempHome and point
 * DISCORA_DATA at it through DataFolderOverride for the rest of the test. Links are clicked with
 * real mouse events on the page text through ClickLink.
 */
#include "extras/HelpWindow.h"

#include "ModalHelper.h"
#include "support/TempHome.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Points the data folder elsewhere while it lives.
class DataFolderOverride
{
public:
    explicit DataFolderOverride(const std::filesystem::path& folder)
    {
        // Keeps any earlier value so the destructor can put it back; the 1 makes setenv overwrite
        // the variable.
        if (const char* old = std::getenv("DISCORA_DATA"))
            saved = old;
        setenv("DISCORA_DATA", folder.c_str(), 1);
    }
    ~DataFolderOverride()
    {
        if (saved.empty())
            unsetenv("DISCORA_DATA");
        else
            setenv("DISCORA_DATA", saved.c_str(), 1);
    }

private:
    std::string saved;
};

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // Missing parent folders are created first. The temporary stream is closed at the end of the
    // statement, which writes the text out.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Clicks the first link of the shown page whose text is `linkText`, where a
// user would: on the link's text in the page.
bool ClickLink(QTextBrowser* browser, const QString& linkText)
{
    QTextDocument* document = browser->document();
    // Walks every block and fragment. A match must be an anchor fragment whose whole text equals
    // linkText, and only the first match is clicked; with no match the function returns false.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || fragment.text() != linkText)
                continue;
            QTextCursor cursor(document);
            // One character in, the cursor lies inside the link, so the centre of its rectangle
            // falls on the link's text.
            cursor.setPosition(fragment.position() + 1);
            // The view is scrolled to the cursor so that the point computed from cursorRect lies
            // inside the visible viewport.
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            // Through the window, as the desktop delivers a click: a window
            // that a modal dialog blocks does not get it.
            const QPoint point =
                browser->viewport()->mapTo(browser->window(), browser->cursorRect(cursor).center());
            QTest::mouseClick(browser->window()->windowHandle(), Qt::LeftButton, {}, point);
            return true;
        }
    }
    return false;
}

class HelpWindowTest : public ::testing::Test
{
protected:
    // Passed as the owner of the help windows in each test.
    QWidget owner;
};

TEST_F(HelpWindowTest, OpensAtTheContents)
{
    CHelpWindow* help = ShowHelpContents(&owner);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Discora 2001 Help"));
    // The window opens at index.html with the first list row selected.
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("index.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Contents")));

    QListWidget* contents = help->ContentsList();
    ASSERT_GE(contents->count(), 8);
    EXPECT_EQ(contents->currentRow(), 0);
    QStringList titles;
    for (int i = 0; i < contents->count(); ++i)
        titles << contents->item(i)->text();
    // Topics are looked up by title, not by row, so their order in the list may change.
    for (const char* topic :
         {"The rules of Reversi", "Playing against the computer", "Menus and keys",
          "Options and preferences", "Profiles and statistics", "Multiplayer", "The chat console"})
        EXPECT_TRUE(titles.contains(QLatin1String(topic))) << topic;
}

TEST_F(HelpWindowTest, FollowsALinkAndComesBack)
{
    CHelpWindow* help = ShowHelpContents(&owner);
    // The window must be exposed before a click on its page can land.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    ASSERT_TRUE(ClickLink(help->Browser(), QStringLiteral("The rules of Reversi")));
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("rules.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Passing")));
    // Following a link also moves the list's selection to the page's entry, and going back
    // restores both the page and the row.
    EXPECT_EQ(help->ContentsList()->currentItem()->text(), QStringLiteral("The rules of Reversi"));

    help->Browser()->backward();
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("index.html"));
    EXPECT_EQ(help->ContentsList()->currentRow(), 0);
}

TEST_F(HelpWindowTest, ContentsListOpensItsPage)
{
    CHelpWindow* help = ShowHelpContents(&owner);
    QListWidget* contents = help->ContentsList();
    const QList<QListWidgetItem*> found =
        contents->findItems(QStringLiteral("The chat console"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Selecting the entry is enough to load its page, with no click.
    contents->setCurrentItem(found[0]);
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("console.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("!SPECTATORS")));
}

TEST_F(HelpWindowTest, F1AgainReusesTheWindowAtTheContents)
{
    CHelpWindow* first = ShowHelpTopic(&owner, QStringLiteral("menus.html"));
    EXPECT_EQ(first->CurrentPage(), QStringLiteral("menus.html"));
    first->close();
    CHelpWindow* second = ShowHelpContents(&owner);
    // Closing does not destroy the window: the next call returns the same one, shown again and
    // back at the contents page instead of the last topic.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->CurrentPage(), QStringLiteral("index.html"));
}

TEST_F(HelpWindowTest, WorksWhileAModalDialogIsOpen)
{
    // The preferences sheet is modal and asks for help from inside.
    QDialog sheet(&owner);
    QString pageAfterClick;
    WhenModalOpens([&](QWidget*) {
        // The help window is opened while the sheet's exec is running, and the click on its link
        // must still reach it; rejecting the sheet then ends exec.
        CHelpWindow* help = ShowHelpContents(&owner);
        if (QTest::qWaitForWindowExposed(help) &&
            ClickLink(help->Browser(), QStringLiteral("Multiplayer")))
            pageAfterClick = help->CurrentPage();
        sheet.reject();
    });
    sheet.exec();
    EXPECT_EQ(pageAfterClick, QStringLiteral("multiplayer.html"));
}

TEST_F(HelpWindowTest, EveryLinkOfTheBookLeadsToAPage)
{
    // A broken link shows the player an empty page; check every page's links,
    // in the English book and in each translation, where a link to a page the
    // translation lacks leads to the English one.
    const QDir english(QString::fromStdString(CHelpWindow::HelpFolder().string()));
    // The book's own folder "." plus every subfolder, each a translation; a German one must exist.
    QStringList books = {QStringLiteral(".")};
    books += english.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(books.contains(QStringLiteral("de")));
    // Group 1 is the target file up to any '#', and group 2 is the optional fragment.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    for (const QString& book : books) {
        const QDir folder(english.filePath(book));
        const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
        ASSERT_FALSE(pages.isEmpty()) << book.toStdString();
        for (const QString& page : pages) {
            QFile file(folder.filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto match = href.globalMatch(html); match.hasNext();) {
                const QRegularExpressionMatch link = match.next();
                const QString target = link.captured(1);
                // A target with ':' carries a scheme, and an empty target points into the same
                // page, so neither names a file to check.
                if (target.contains(QLatin1Char(':')) || target.isEmpty())
                    continue;
                // A translation may lack the page, and then the English folder must have it, just
                // as the window falls back to it.
                const QDir& holder = folder.exists(target) ? folder : english;
                const std::string where = (book + "/" + page).toStdString();
                EXPECT_TRUE(holder.exists(target)) << where << " -> " << target.toStdString();
                // A fragment longer than the bare '#' must match a name="..." anchor in the linked
                // file.
                if (link.captured(2).size() > 1 && holder.exists(target)) {
                    QFile linked(holder.filePath(target));
                    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
                    const QString anchor =
                        QStringLiteral("name=\"%1\"").arg(link.captured(2).mid(1));
                    EXPECT_TRUE(QString::fromUtf8(linked.readAll()).contains(anchor))
                        << where << " -> " << link.captured(0).toStdString();
                }
            }
        }
    }
}

TEST_F(HelpWindowTest, TheBookFollowsTheLanguageWithEnglishWhereAPageIsMissing)
{
    TempHome home;
    const auto data = home.Root() / "data";
    // A small book: English has index, rules and extra, while German has index, rules and a page
    // of its own but no extra.
    WriteFile(data / "help" / "contents.txt",
              "index.html|Contents\nrules.html|Rules\nextra.html|Extra\n");
    WriteFile(data / "help" / "index.html",
              "<html><body>English index <a href=\"rules.html\">rules</a></body></html>");
    WriteFile(data / "help" / "rules.html", "<html><body>English rules</body></html>");
    WriteFile(data / "help" / "extra.html", "<html><body>English extra</body></html>");
    WriteFile(data / "help" / "de" / "contents.txt",
              "index.html|Inhalt\nrules.html|Regeln\nonly.html|Nur deutsch\n");
    WriteFile(data / "help" / "de" / "index.html",
              "<html><body>Deutscher Inhalt <a href=\"rules.html\">Regeln</a> "
              "<a href=\"extra.html\">mehr</a></body></html>");
    WriteFile(data / "help" / "de" / "rules.html", "<html><body>Deutsche Regeln</body></html>");
    WriteFile(data / "help" / "de" / "only.html", "<html><body>Nur hier</body></html>");
    DataFolderOverride override(data);

    struct Case
    {
        const char* code;
        QStringList titles;
        const char* index;
        const char* rules;
    };
    // German shows its own titles, takes Extra from the English list and keeps its German-only
    // entry. fr has no folder and gets English throughout.
    const Case cases[] = {
        {"de", {"Inhalt", "Regeln", "Extra", "Nur deutsch"}, "Deutscher Inhalt", "Deutsche Regeln"},
        {"en", {"Contents", "Rules", "Extra"}, "English index", "English rules"},
        // No book of its own: English.
        {"fr", {"Contents", "Rules", "Extra"}, "English index", "English rules"},
    };
    for (const Case& c : cases) {
        CHelpWindow help(&owner);
        // Each language gets its own window, with UseLanguage called before the window is shown.
        help.UseLanguage(c.code);
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        QStringList titles;
        for (int i = 0; i < help.ContentsList()->count(); ++i)
            titles << help.ContentsList()->item(i)->text();
        EXPECT_EQ(titles, c.titles) << c.code;
        help.ShowContents();
        EXPECT_TRUE(help.Browser()->toPlainText().contains(QLatin1String(c.index))) << c.code;
        help.ShowTopic(QStringLiteral("rules.html"));
        EXPECT_TRUE(help.Browser()->toPlainText().contains(QLatin1String(c.rules))) << c.code;
        // extra.html exists only in English, so every language shows the English page.
        help.ShowTopic(QStringLiteral("extra.html"));
        EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("English extra")))
            << c.code;
    }

    // A link of a translated page to a page the translation lacks.
    CHelpWindow help(&owner);
    help.UseLanguage("de");
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    help.ShowContents();
    // Following a German link to a page only English has loads the English page and selects the
    // entry with its English title.
    ASSERT_TRUE(ClickLink(help.Browser(), QStringLiteral("mehr")));
    EXPECT_EQ(help.CurrentPage(), QStringLiteral("extra.html"));
    EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("English extra")));
    EXPECT_EQ(help.ContentsList()->currentItem()->text(), QStringLiteral("Extra"));
}

TEST_F(HelpWindowTest, MissingBookSaysWhereItBelongs)
{
    TempHome home;
    // The data folder does not exist, yet the window still opens, with an empty list and a message
    // in place of a page.
    DataFolderOverride data(home.Root() / "no-data");
    CHelpWindow* help = ShowHelpContents(&owner);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->ContentsList()->count(), 0);
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("could not be found")));
}

TEST_F(HelpWindowTest, ShowsNothingFromOutsideTheHelpFolder)
{
    TempHome home;
    const auto data = home.Root() / "data";
    // The contents name a page one folder up and include a line without a separator. The index
    // links to that outside page, which exists with text the window must never show.
    WriteFile(data / "help" / "contents.txt",
              "index.html|Contents\n../secret.html|Secret\nnot a line\n");
    WriteFile(data / "help" / "index.html",
              "<html><body><a href=\"../secret.html\">outside</a></body></html>");
    WriteFile(data / "secret.html", "<html><body>SECRET</body></html>");
    DataFolderOverride override(data);

    CHelpWindow* help = ShowHelpContents(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->ContentsList()->count(), 1) << "names that leave the folder are not listed";
    // Clicking the outside link must not bring that page's text into the browser.
    ASSERT_TRUE(ClickLink(help->Browser(), QStringLiteral("outside")));
    EXPECT_FALSE(help->Browser()->toPlainText().contains(QStringLiteral("SECRET")));
}

} // namespace
