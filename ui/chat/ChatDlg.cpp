/*
 * Runs the chat window that doubles as the game's console. Enter in the input calls Submit, which
 * records the line in history and tries RunCommand first. If that declines, a three-character line
 * starting with "=" is handled as a move, and anything else goes out as chat through CChatHost.
 * Every answer reaches the read-only log through AppendLine, which trims the log and scrolls to
 * its end. An event filter on the input, the log and the log's viewport turns Up and Down into
 * history steps and keeps keys out of the log.
 */
#include "ui/chat/ChatDlg.h"

#include "strings/WindowText.h"
#include "ui/chat/ChatHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Numbered texts of the console.
constexpr int IDS_WELCOME = 121;
constexpr int IDS_SYSTEM_PREFIX = 122;
constexpr int IDS_CONSOLE_HINT = 123;
constexpr int IDS_CHAT_CAPTION = 1400;
constexpr int IDS_ONLINE_PLAYERS = 1401;
constexpr int IDS_ACCESS_DENIED = 1402;
constexpr int IDS_STARTING_GAME = 1403;
constexpr int IDS_DISCONNECTING = 1404;
constexpr int IDS_NOT_CONNECTED = 1405;
constexpr int IDS_CONNECTING = 1406;
constexpr int IDS_ALREADY_CONNECTED = 1407;
constexpr int IDS_SERVER_VERSION = 1408;
constexpr int IDS_SERVER_PROTOCOL = 1409;
constexpr int IDS_WAIT_FOR_TURN = 1410;
constexpr int IDS_INVALID_MOVE = 1411;
constexpr int IDS_HELP_FIRST = 1420;
constexpr int IDS_HELP_LAST = 1430;

// The log keeps this many lines, and this many characters, whichever is
// reached first; older lines scroll away for good, so a long session (or a
// chatty peer with long lines) cannot grow it without bound.
constexpr int LogLineLimit = 5000;
constexpr int LogCharacterLimit = 512 * 1024;

} // namespace

// host is held by reference, so it must outlive the dialog; the widgets are children of the dialog
// and go with it.
CChatDlg::CChatDlg(QWidget* mainWindow, CChatHost& host)
    : QDialog(mainWindow), host(host), players(new QListWidget(this)), input(new QLineEdit(this)),
      log(new QPlainTextEdit(this)), systemPrefix(WindowText(IDS_SYSTEM_PREFIX))
{
    setWindowTitle(WindowText(IDS_CHAT_CAPTION));
    setModal(false);

    // The dialog fills its own background with black, which is why the label below is given white
    // text.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto* label = new QLabel(WindowText(IDS_ONLINE_PLAYERS), this);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);

    players->setObjectName("players");
    players->setFocusPolicy(Qt::NoFocus);
    input->setObjectName("input");
    input->setAccessibleName(WindowText(1821));
    log->setObjectName("log");
    log->setReadOnly(true);
    // The block count caps the number of lines; the character limit is enforced separately in
    // AppendLine.
    log->setMaximumBlockCount(LogLineLimit);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* side = new QVBoxLayout;
    side->addWidget(label);
    side->addWidget(players);
    auto* top = new QHBoxLayout;
    // A stretch of 3 to 1 gives the log three quarters of the width and the player list one
    // quarter.
    top->addWidget(log, 3);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(input);
    // The dialog of the original measured 329 x 127 dialog units.
    resize(494, 206);

    // Keys may arrive at the log or at its viewport, so both are filtered along with the input.
    input->installEventFilter(this);
    log->installEventFilter(this);
    log->viewport()->installEventFilter(this);
    input->setFocus();

    // Passing true clears the input, which is still empty at this point.
    AppendLine(systemPrefix + WindowText(IDS_WELCOME), true);
    AppendLine(systemPrefix + WindowText(IDS_CONSOLE_HINT), true);
}

void CChatDlg::Open()
{
    show();
    raise();
    activateWindow();
}

void CChatDlg::ReceiveChat(const std::string& text)
{
    // Every incoming line shows and raises the console, even if the user had hidden it.
    Open();
    AppendLine(QString::fromStdString(text), false);
}

void CChatDlg::UpdatePlayerList(const std::vector<std::string>& names)
{
    // Sorted as the list box of the original sorted: without regard to case.
    QStringList sorted;
    for (const std::string& name : names)
        sorted.append(QString::fromStdString(name));
    // stable_sort keeps names that differ only in case, such as "bob" and "Bob", in the order they
    // were received.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    players->clear();
    players->addItems(sorted);
}

void CChatDlg::AppendLine(const QString& text, bool clearInput)
{
    QTextDocument* document = log->document();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // Each line ends in a newline, so the document always ends with an empty block after the last
    // line.
    end.insertText(text + QLatin1Char('\n'));
    // Whole lines are removed from the top until the text fits the character limit. The
    // block-count guard stops the loop at one block, so a single over-long line stays rather than
    // looping forever.
    while (document->characterCount() > LogCharacterLimit && document->blockCount() > 1) {
        QTextCursor oldest(document->firstBlock());
        oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
    }
    if (clearInput)
        ClearInput();
    ScrollLogToEnd();
}

void CChatDlg::ClearInput()
{
    input->clear();
}

void CChatDlg::AddToHistory(const QString& text)
{
    history.append(text);
    // With HistoryLimit at 100, adding the 101st entry drops the oldest one.
    while (history.size() > HistoryLimit)
        history.removeFirst();
    // The cursor points one past the newest entry, so the next Up recalls the newest line.
    historyCursor = static_cast<int>(history.size());
}

void CChatDlg::ScrollLogToEnd()
{
    QTextCursor end = log->textCursor();
    end.movePosition(QTextCursor::End);
    log->setTextCursor(end);
    log->ensureCursorVisible();
    // The scroll bar is also set to its maximum, so the view ends at the log's last line.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

QString CChatDlg::SystemLine(int id) const
{
    return systemPrefix + WindowText(id);
}

bool CChatDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // For the log, KeyPress and KeyRelease are swallowed by returning true, while ShortcutOverride
    // returns false and carries on as usual.
    const bool isKey =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    // The log is for reading only: no key edits, selects or moves in it.
    if ((watched == log || watched == log->viewport()) && isKey)
        return type != QEvent::ShortcutOverride;
    // Up, Down, Return and Enter are consumed here and never reach the line edit; other keys reach
    // it normally.
    if (watched == input && type == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            StepHistory(-1);
            return true;
        case Qt::Key_Down:
            StepHistory(+1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Submit();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CChatDlg::StepHistory(int step)
{
    const int lines = static_cast<int>(history.size());
    // Down stops at the newest line, Up at the oldest; with no history yet
    // there is nothing to step to.
    historyCursor = std::clamp(historyCursor + step, 0, std::max(lines - 1, 0));
    // Example with 3 entries and the cursor at 3: Up gives 2 (the newest), Up again gives 1, and
    // Down from 2 stays at 2. With no history the cursor clamps to 0, and 0 < 0 leaves the input
    // untouched.
    if (historyCursor < lines)
        input->setText(history.at(historyCursor));
    ScrollLogToEnd();
}

void CChatDlg::reject()
{
    // Escape and the close box only hide the console.
    hide();
}

void CChatDlg::Submit()
{
    const QString text = input->text();
    // An empty input is ignored and is not added to the history.
    if (text.isEmpty())
        return;
    // Commands and moves are recorded in the history as well as chat lines.
    AddToHistory(text);

    // Only the word before the first blank counts; the rest is ignored.
    const QString word = text.section(QLatin1Char(' '), 0, 0).toUpper();
    // "!help me" yields the word "!HELP", so commands match in any case.
    if (RunCommand(word))
        return;
    // Only exactly three characters such as "=a3" count as a move; "=A10" or "=A" falls through to
    // chat.
    if (text.startsWith(QLatin1Char('=')) && text.size() == 3)
        HandleMove(text);
    else
        SendChatLine(text);
}

bool CChatDlg::RunCommand(const QString& word)
{
    const bool running = host.IsMultiplayerRunning();
    if (word == QLatin1String("!NEW")) {
        // Only the host announces games; a joined player cannot start one.
        if (running && !host.IsHost()) {
            AppendLine(SystemLine(IDS_ACCESS_DENIED), true);
        } else {
            // Outside a session, or on the host, the new game starts.
            host.StartNewGame();
            AppendLine(SystemLine(IDS_STARTING_GAME), true);
        }
    } else if (word == QLatin1String("!DISCONNECT")) {
        if (running) {
            host.DisconnectMultiplayer();
            AppendLine(SystemLine(IDS_DISCONNECTING), true);
        } else {
            AppendLine(SystemLine(IDS_NOT_CONNECTED), true);
        }
    } else if (word == QLatin1String("!CONNECT")) {
        if (running) {
            AppendLine(SystemLine(IDS_ALREADY_CONNECTED), true);
        } else {
            AppendLine(SystemLine(IDS_CONNECTING), true);
            // The "connecting" line is logged before the call, so it appears before anything
            // ConnectMultiplayer shows.
            host.ConnectMultiplayer();
        }
    } else if (word == QLatin1String("!EXIT") || word == QLatin1String("!QUIT")) {
        // The window may be on its way out after this: touch nothing more.
        host.ExitProgram();
    } else if (word == QLatin1String("!HELP")) {
        // The input is cleared once here, and each help line passes false; the range
        // IDS_HELP_FIRST to IDS_HELP_LAST gives eleven lines.
        ClearInput();
        for (int id = IDS_HELP_FIRST; id <= IDS_HELP_LAST; ++id)
            AppendLine(SystemLine(id), false);
    } else if (word == QLatin1String("!SRVER")) {
        ClearInput();
        const CChatHost::ServerVersion version = host.LastServerVersion();
        AppendLine(SystemLine(IDS_SERVER_VERSION) + QString::fromStdString(version.productText),
                   false);
        // The protocol text carries a "%d" placeholder, which is replaced with the protocol
        // number.
        AppendLine(SystemLine(IDS_SERVER_PROTOCOL)
                       .replace(QLatin1String("%d"), QString::number(version.protocolVersion)),
                   false);
    } else if (word == QLatin1String("!CREDITS")) {
        host.ShowCredits();
        ClearInput();
    } else if (word == QLatin1String("!HINTS") || word == QLatin1String("!SPECTATORS")) {
        // These two words are recognised only to be refused.
        AppendLine(SystemLine(IDS_ACCESS_DENIED), true);
    } else if (word == QLatin1String("!CLS")) {
        // Clearing removes every line, including the welcome lines.
        log->clear();
        ClearInput();
    } else {
        // Any other word, including an unknown "!" word, falls through to move or chat handling.
        return false;
    }
    return true;
}

void CChatDlg::HandleMove(const QString& typed)
{
    // The turn is checked before the letter and digit, so a malformed move made out of turn gets
    // only the wait message.
    if (!host.CanLocalPlayerMove()) {
        AppendLine(SystemLine(IDS_WAIT_FOR_TURN), true);
        return;
    }
    const QString move = typed.toUpper();
    // Submit calls this only with exactly three characters, so indexes 1 and 2 exist.
    const QChar letter = move.at(1);
    const QChar digit = move.at(2);
    if (letter < QLatin1Char('A') || letter > QLatin1Char('H') || digit < QLatin1Char('1') ||
        digit > QLatin1Char('8')) {
        // The input stays for correction.
        AppendLine(WindowText(IDS_INVALID_MOVE), false);
        return;
    }
    // Example: "=C5" gives x = 2 and y = 4.
    const int x = letter.unicode() - 'A';
    const int y = digit.unicode() - '1';
    // Sent to the others in a multiplayer game, played unless spectating.
    host.PlayLocalMove(x, y);
    // The move also goes out as a chat line, for example "name> Move=C5".
    SendChatLine(QLatin1String("Move") + move);
}

void CChatDlg::SendChatLine(const QString& said)
{
    // The line has the form "name> text", built from the host's ChatName.
    const QString line = QString::fromStdString(host.ChatName()) + QLatin1String("> ") + said;
    ClearInput();
    // Without a session the line only reaches the own log.
    host.SendChatText(line.toStdString());
    // The line is logged locally whatever SendChatText returns.
    AppendLine(line, false);
}
