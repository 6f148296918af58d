/*
 * Shows the data folder's HTML help book in a window: a contents list read from contents.txt
 * beside a browser that loads only files inside the help folder. UseLanguage stores the chosen
 * language's subfolder in the browser, and LoadContents merges that book's contents with the
 * English list into `pages`, whose indexes match the list's rows. ShowTopic finds the page's file
 * through BookFile and sets it as the browser's source. The browser's sourceChanged signal then
 * moves the list row through SelectPage, and picking a row calls ShowTopic. ShowHelpTopic keeps
 * one window per owner, or one window without an owner.
 */
#include "extras/HelpWindow.h"

#include "settings/Paths.h"
#include "strings/LanguageModule.h"
#include "strings/WindowText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pages are files in the data folder, which a user may have changed:
// every read is bounded, and nothing outside the help folder is shown.
constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
// ReadContents reads at most this many bytes of a contents file and ignores the rest.
constexpr qint64 kMaxContentsBytes = 64 * 1024;
// Applied to each file in ReadContents and again in LoadContents after the merge, which could
// otherwise reach twice this count.
constexpr int kMaxContentsEntries = 200;
constexpr const char* kContentsFile = "contents.txt";

// Serves as the browser's search path, as the English book and as the root that every loaded file
// must lie under.
QString FolderPath()
{
    return QString::fromStdString(CHelpWindow::HelpFolder().string());
}

bool IsPageName(const QString& name)
{
    // A bare file name of letters, digits, '_' and '-', ending in .htm or .html; a slash, "..", or
    // a fragment fails, so "rules.html#pass" must be split before this test.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+\\.html?$"));
    return pattern.match(name).hasMatch();
}

// A browser that loads only files inside the help folder and of a sane size;
// everything else (a link to another folder, a huge file) shows as missing.
// A page or picture the language's folder lacks comes from the English book.
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // The chosen language's book; empty for English.
    QString languageFolder;

    // The file of the chosen language's book, else the English one.
    QString BookFile(const QString& name) const
    {
        // BookFile returns the English path even when that file is missing too; callers test
        // whether it exists.
        if (!languageFolder.isEmpty()) {
            const QString translated = languageFolder + QLatin1Char('/') + name;
            if (QFileInfo::exists(translated))
                return translated;
        }
        return FolderPath() + QLatin1Char('/') + name;
    }

    // A relative name resolves against the shown page: "img.png" linked from help/de/rules.html
    // becomes help/de/img.png. Any scheme other than a local file, such as http, yields an empty
    // result, so nothing is fetched.
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl resolved = source().resolved(name);
        if (!resolved.isLocalFile() && !resolved.scheme().isEmpty())
            return {};
        // A name without a scheme is taken by its path alone.
        QFileInfo file(resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path());
        // Only files directly in the language folder fall back to English; comparing canonical
        // paths also matches a folder reached through a link or "..".
        if (!languageFolder.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() ==
                                             QFileInfo(languageFolder).canonicalFilePath())
            file = QFileInfo(BookFile(file.fileName()));
        // canonicalFilePath is empty for a file that does not exist, so a missing page fails here.
        // Adding '/' rejects a sibling such as "help2/x.html", whose path also starts with "help".
        const QString folder = QFileInfo(FolderPath()).canonicalFilePath();
        const QString path = file.canonicalFilePath();
        if (folder.isEmpty() || path.isEmpty() || !path.startsWith(folder + QLatin1Char('/')) ||
            file.size() > kMaxPageBytes)
            return {};
        // The canonical path that passed the checks is the one loaded.
        return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
    }
};

// The constructor always creates the browser as a HelpBrowser, so the cast holds for every window.
HelpBrowser& Book(QTextBrowser* browser)
{
    return *static_cast<HelpBrowser*>(browser);
}

struct ContentsEntry
{
    QString page;
    QString title;
};

// The entries of a book's contents.txt: "page.html|Title" lines, each page once.
QList<ContentsEntry> ReadContents(const QString& folder)
{
    QList<ContentsEntry> entries;
    QFile file(folder + QLatin1Char('/') + QLatin1String(kContentsFile));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // A line cut off at the byte limit is still parsed as it stands.
    const QStringList lines =
        QString::fromUtf8(file.read(kMaxContentsBytes)).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // Skips a line with no bar, and one with nothing before it such as "|Title".
        if (bar <= 0)
            continue;
        // "rules.html | Rules of play" gives page "rules.html" and title "Rules of play"; a later
        // '|' stays in the title.
        const QString page = line.left(bar).trimmed();
        const QString title = line.mid(bar + 1).trimmed();
        // The first entry of a page wins; a later duplicate is dropped.
        if (!IsPageName(page) || title.isEmpty() ||
            std::any_of(entries.begin(), entries.end(),
                        [&](const ContentsEntry& entry) { return entry.page == page; }))
            continue;
        entries.append({page, title});
        if (entries.size() >= kMaxContentsEntries)
            break;
    }
    return entries;
}

} // namespace

// Qt::Window makes the window a separate top-level window that is still deleted along with its
// owner.
CHelpWindow::CHelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), contentsList(new QListWidget(this)),
      browser(new HelpBrowser(this)), contentsButton(new QPushButton(WindowText(1005), this)),
      backButton(new QPushButton(WindowText(1002), this)),
      forwardButton(new QPushButton(WindowText(1003), this))
{
    setWindowTitle(WindowText(1000));
    resize(760, 540);

    browser->setOpenExternalLinks(true);
    browser->setSearchPaths({FolderPath()});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton);
    buttons->addWidget(backButton);
    buttons->addWidget(forwardButton);
    buttons->addStretch();

    auto* contentsPane = new QWidget(this);
    auto* contentsLayout = new QVBoxLayout(contentsPane);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto* contentsTitle = new QLabel(WindowText(1001), contentsPane);
    contentsTitle->setBuddy(contentsList);
    contentsLayout->addWidget(contentsTitle);
    contentsLayout->addWidget(contentsList);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(contentsPane);
    splitter->addWidget(browser);
    // Extra width goes to the page, not the contents list.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(contentsButton, &QPushButton::clicked, this, &CHelpWindow::ShowContents);
    connect(backButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, backButton, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardButton, &QWidget::setEnabled);
    // Fires for links, back and forward as well as for ShowTopic, so the list always follows the
    // shown page.
    connect(browser, &QTextBrowser::sourceChanged, this, &CHelpWindow::SelectPage);
    // A screen reader names the list and the page by what they show.
    contentsList->setAccessibleName(WindowText(1005).remove(QLatin1Char('&')));
    connect(browser, &QTextBrowser::sourceChanged, this,
            [this] { browser->setAccessibleName(browser->documentTitle()); });
    // The comparison stops a row that already shows the current page from reloading it.
    connect(contentsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < pages.size() && pages[row] != CurrentPage())
            ShowTopic(pages[row]);
    });
    // Both stay disabled until the browser reports a history to move through.
    backButton->setEnabled(false);
    forwardButton->setEnabled(false);

    // This loads only the contents; the first page comes from ShowTopic, which ShowHelpTopic
    // calls.
    UseLanguage(ProgramLanguageModule().LanguageCode());
}

std::filesystem::path CHelpWindow::HelpFolder()
{
    return DataPath("help");
}

void CHelpWindow::UseLanguage(std::string_view code)
{
    // Clearing first makes an unknown code or a missing folder fall back to English.
    QString& languageFolder = Book(browser).languageFolder;
    languageFolder.clear();
    // The English book is the help folder itself; another language's pages
    // lie in a subfolder named by its code ("de").
    if (code != "en") {
        // With code "de", the folder is <help>/de.
        const QString folder = FolderPath() + QLatin1Char('/') +
                               QString::fromLatin1(code.data(), qsizetype(code.size()));
        if (QFileInfo(folder).isDir())
            languageFolder = folder;
    }
    // The page on show stays until the next ShowTopic.
    LoadContents();
}

void CHelpWindow::LoadContents()
{
    contentsList->clear();
    pages.clear();
    // The English list gives the order; a translated title replaces the
    // English one, and a page only the translation has comes last.
    QList<ContentsEntry> entries = ReadContents(FolderPath());
    // English [a, b] merged with a translated [b', c] gives [a, b with the translated title, c].
    if (const QString& languageFolder = Book(browser).languageFolder; !languageFolder.isEmpty()) {
        QList<ContentsEntry> translated = ReadContents(languageFolder);
        for (ContentsEntry& entry : entries) {
            const auto found =
                std::find_if(translated.begin(), translated.end(),
                             [&](const ContentsEntry& other) { return other.page == entry.page; });
            if (found != translated.end()) {
                entry.title = found->title;
                // Erasing matched entries leaves only pages the English list lacks to be appended.
                translated.erase(found);
            }
        }
        entries += translated;
    }
    for (const ContentsEntry& entry : entries) {
        if (pages.size() >= kMaxContentsEntries)
            break;
        // Row i of the list always shows pages[i]; SelectPage and the row handler rely on this.
        pages.append(entry.page);
        contentsList->addItem(entry.title);
    }
}

void CHelpWindow::ShowContents()
{
    ShowTopic(QLatin1String(kContentsPage));
}

void CHelpWindow::ShowTopic(const QString& page)
{
    // "rules.html#pass" gives file "rules.html" and, below, fragment "pass".
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString path = Book(browser).BookFile(file);
    // A bad name or a missing file shows text 1004 with the folder path, escaped as HTML, and
    // clears the list selection.
    if (!IsPageName(file) || !QFileInfo::exists(path)) {
        browser->setHtml(
            QStringLiteral("<p>%1</p>").arg(WindowText(1004).arg(FolderPath()).toHtmlEscaped()));
        SelectPage(QUrl());
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (page.contains(QLatin1Char('#')))
        url.setFragment(page.section(QLatin1Char('#'), 1));
    // Emits sourceChanged, which moves the list row through SelectPage.
    browser->setSource(url);
}

QString CHelpWindow::CurrentPage() const
{
    const QUrl source = browser->source();
    // Only the file name is returned, so an English or a translated copy matches the same list
    // entry.
    return source.isEmpty() ? QString() : QFileInfo(source.path()).fileName();
}

void CHelpWindow::SelectPage(const QUrl& source)
{
    // The browser announces a new page before source() reports it.
    const QSignalBlocker blocker(contentsList);
    // The blocker keeps setCurrentRow from emitting currentRowChanged and reloading the page. A
    // page not in the list gives row -1, which leaves no current row.
    const qsizetype row =
        source.isEmpty() ? -1 : pages.indexOf(QFileInfo(source.path()).fileName());
    contentsList->setCurrentRow(static_cast<int>(row));
    if (row < 0)
        contentsList->clearSelection();
}

void CHelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->matches(QKeySequence::Back))
        browser->backward();
    else if (event->matches(QKeySequence::Forward))
        browser->forward();
    else if (event->key() == Qt::Key_F1)
        ShowContents();
    else
        QWidget::keyPressEvent(event);
}

CHelpWindow* ShowHelpTopic(QWidget* owner, const QString& page)
{
    // While a modal dialog (the preferences sheet) is open, every window
    // outside it is blocked; a help window of its own stays usable.
    QWidget* modal = QApplication::activeModalWidget();
    // With the preferences sheet open and the main window as owner, the sheet becomes the owner; a
    // null owner also moves to the sheet.
    if (modal && !(owner && modal->isAncestorOf(owner)) && owner != modal)
        owner = modal;

    // The QPointer clears itself when the window is deleted on close, so the next call makes a new
    // one.
    static QPointer<CHelpWindow> unowned;
    // Only direct children are searched, which gives one help window per owner.
    CHelpWindow* window =
        owner ? owner->findChild<CHelpWindow*>(QString(), Qt::FindDirectChildrenOnly)
              : unowned.data();
    if (!window) {
        window = new CHelpWindow(owner);
        if (!owner) {
            // An owned window is only hidden on close and is reused; an unowned one is deleted on
            // close.
            window->setAttribute(Qt::WA_DeleteOnClose);
            unowned = window;
        }
    }
    window->ShowTopic(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

CHelpWindow* ShowHelpContents(QWidget* owner)
{
    return ShowHelpTopic(owner, QLatin1String(CHelpWindow::kContentsPage));
}
