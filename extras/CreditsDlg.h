#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CCreditsScroller;
class QPushButton;

// The credits: a small dialog without a caption, black, in which the credits
// scroll in an endless loop until the user presses OK.
class CCreditsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CCreditsDlg(QWidget* parent = nullptr);

    CCreditsScroller* Scroller() const { return scroller; }
    QPushButton* OkButton() const { return okButton; }

    // The whole credits text, lines separated by "|": the fixed opening, then
    // the numbered credit pages in their running order.
    static QString CreditsText();

private:
    CCreditsScroller* scroller;
    QPushButton* okButton;
};

// The music under the credits belongs to the main window, which owns the
// player; the credits only say when it should start and stop.
struct CreditsMusic
{
    std::function<void()> start;
    std::function<void()> stop;
};

// The "&Credits..." command: starts the music, hides `mainWindow` (if any),
// shows the credits modally, shows the window again and stops the music.
void ShowCredits(QWidget* mainWindow, const CreditsMusic& music);
