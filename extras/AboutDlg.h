#pragma once

#include <QDialog>
#include <QString>

class CHyperLink;
class QLabel;
class QPushButton;

// The About box: logo, name, version and build of the program, and two links
// to its makers. Built afresh for every showing.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return versionLabel; }
    QLabel* BuildLabel() const { return buildLabel; }
    CHyperLink* MailLink() const { return mailLink; }
    CHyperLink* WebLink() const { return webLink; }
    QPushButton* OkButton() const { return okButton; }

    // The version line: `format` with its first "%s" replaced by the version
    // and its second by the release label; nothing else in it is interpreted.
    static QString FormatVersionLine(const QString& format);
    // "Build: " followed by the date and time this program was built.
    static QString BuildLine();

private:
    QPushButton* okButton;
    QLabel* versionLabel;
    QLabel* buildLabel;
    CHyperLink* mailLink;
    CHyperLink* webLink;
};

// The "&About..." command and the system menu's "&About Discora...": shows
// the About box modally.
void ShowAboutBox(QWidget* parent);
