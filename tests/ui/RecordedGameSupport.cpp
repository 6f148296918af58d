/*
 * Helpers for the recorded-game tests. They build a DemoFile from a compact move string, read and
 * write raw files, and script the next file or save dialog through WhenModalOpens. They also drive
 * the window's computer and replay timers by calling OnTimer directly. The dialog helpers only
 * register an answer, so the test must then trigger the action that opens the modal.
 */
#include "RecordedGameSupport.h"

#include "../extras/ModalHelper.h"
#include "WindowTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"
#include "ui/SaveDemoDlg.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

DemoFile DemoOf(std::string_view moves, const std::string& title)
{
    DemoFile demo;
    demo.title = title;
    demo.credits = "C";
    demo.comment = "X";
    // Each pair of characters is one move: the letter a-h gives column 0-7 and the digit 1-8 gives
    // row 0-7, so "f5" becomes Move{5, 4}. The i + 1 bound skips a trailing odd character.
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2)
        demo.record.moves[static_cast<std::size_t>(demo.record.moveCount++)] =
            Move{moves[i] - 'a', moves[i + 1] - '1'};
    return demo;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void WhenFileDialogOpens(const std::filesystem::path& path, QString* startedAt)
{
    WhenModalOpens([path, startedAt](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Folder and filter go into one "dir|filter" string, so a test can compare both at once.
        if (startedAt)
            *startedAt = dialog->directory().absolutePath() + "|" + dialog->selectedNameFilter();
        dialog->selectFile(QString::fromStdString(path.string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void WhenSaveDialogOpens(const SaveAnswer& answer)
{
    WhenModalOpens([answer](QWidget* modal) {
        auto* dialog = qobject_cast<CSaveDemoDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The fields are found by object name: control1031 title, control1019 comment, control1029
        // credits, control1028 path.
        dialog->findChild<QLineEdit*>("control1031")->setText(answer.title);
        dialog->findChild<QPlainTextEdit*>("control1019")->setPlainText(answer.comment);
        dialog->findChild<QLineEdit*>("control1029")->setText(answer.credits);
        dialog->findChild<QLineEdit*>("control1028")
            ->setText(QString::fromStdString(answer.path.string()));
        dialog->accept();
    });
}

bool PlayComputerUntilOver(WindowFixture& fixture)
{
    CReversiDlg& window = fixture.Window();
    // Reversi has at most 60 placements, so 70 rounds is enough for a whole game. A game that
    // stalls makes WaitFor fail and returns false.
    for (int moves = 0; moves < 70; ++moves) {
        if (!fixture.WaitFor(
                [&] { return fixture.GameIsOver() || window.Game().computerMoveReady.load(); }))
            return false;
        if (fixture.GameIsOver())
            return true;
        // Plays the ready move now instead of after the timer's delay.
        window.OnTimer(TIMER_COMPUTER_MOVE);
    }
    return fixture.GameIsOver();
}

void ReplayToTheEnd(CReversiDlg& window, int steps)
{
    // Stops as soon as the window leaves replay mode, so `steps` is only an upper bound.
    for (int step = 0; step < steps && window.IsReplaying(); ++step)
        window.OnTimer(TIMER_REPLAY);
}
