#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CChatHost;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The multiplayer chat, which is also the game's text console: lines that
// start with "!" are commands, "=A3" is a move, anything else is chat.
// Modeless; closing only hides it, so log, input and history survive until
// the main window (its parent) goes.
class CChatDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HistoryLimit = 100;

    CChatDlg(QWidget* mainWindow, CChatHost& host);

    // Shows the window (again) and brings it to the front.
    void Open();
    // A chat line from the network: shown, keeping what the user is typing.
    void ReceiveChat(const std::string& text);
    // Refills "Online players"; an empty list empties it.
    void UpdatePlayerList(const std::vector<std::string>& names);

    // Adds a line to the log and shows the end of the log; single-line
    // command answers also clear the input.
    void AppendLine(const QString& text, bool clearInput);
    void ClearInput();
    void AddToHistory(const QString& text);

    // The text of the input line as submitted by Enter.
    void Submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool RunCommand(const QString& word);
    void HandleMove(const QString& typed);
    void SendChatLine(const QString& said);
    void StepHistory(int step);
    void ScrollLogToEnd();
    QString SystemLine(int id) const;

    CChatHost& host;
    QListWidget* players;
    QLineEdit* input;
    QPlainTextEdit* log;
    QString systemPrefix;
    QStringList history;
    int historyCursor = 0;
};
