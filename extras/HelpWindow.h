#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <string_view>

class QListWidget;
class QPushButton;
class QTextBrowser;

// The help book: the HTML pages of the data folder's help/ shown in a window
// with the book's contents listed beside the page. Links between the pages
// are followed inside the window; web and mail links go to the desktop. The
// book is in the language of the program's texts where help/<code>/ has the
// page (help/de/ for German), in English where it has not.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The page every opening starts at: the book's own table of contents.
    static constexpr const char* kContentsPage = "index.html";

    explicit CHelpWindow(QWidget* owner = nullptr);

    void ShowContents();
    // A page of the book by its file name ("rules.html", "rules.html#pass").
    void ShowTopic(const QString& page);
    // The file name of the page shown now ("rules.html").
    QString CurrentPage() const;

    QListWidget* ContentsList() const { return contentsList; }
    QTextBrowser* Browser() const { return browser; }

    static std::filesystem::path HelpFolder();
    // Chooses the book's language by its code ("de"); the window starts in
    // the language of the program's texts.
    void UseLanguage(std::string_view code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadContents();
    void SelectPage(const QUrl& source);

    QListWidget* contentsList;
    QTextBrowser* browser;
    QPushButton* contentsButton;
    QPushButton* backButton;
    QPushButton* forwardButton;
    QStringList pages;
};

// Help Contents (F1) and the preferences sheet's help: shows the help window
// of `owner` at the contents, making it on first use. The window belongs to
// the owner and closes with it; while a modal dialog is open, it belongs to
// that dialog instead, the only place where it can be used then.
CHelpWindow* ShowHelpContents(QWidget* owner);
// The same window, at one page of the book.
CHelpWindow* ShowHelpTopic(QWidget* owner, const QString& page);
