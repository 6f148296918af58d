/*
 * Links a game's demo record to files. Saving checks the record, asks for a title, credits and
 * comment, and writes the file. Loading reads and checks a chosen file, asks the player, and then
 * resets the game to the file's start position and moves. Every message uses string 111 as its
 * caption.
 */
#include "ui/RecordedGame.h"

#include "Game/Game.h"
#include "record/DemoFile.h"
#include "record/DemoFileIo.h"
#include "settings/MessageBox.h"
#include "strings/WindowText.h"
#include "ui/SaveDemoDlg.h"

#include <QFileDialog>

void SaveRecordedGame(CGame& game, QWidget* parent)
{
    if (!game.recording)
        return;
    // Recording stops before any check or dialog, so a refused record, a cancelled dialog and a
    // failed write all end the recording.
    game.recording = false;
    // A record that would not replay (a position taken over from another
    // copy during a multiplayer game) is not offered as a file.
    const DemoCheck check = CheckDemoRecord(game.demoRecord, game.alternativeStart);
    if (!check.ok()) {
        ShowMessageBox(LoadLocalString(1512) + "\n\n" + DemoFaultText(check), LoadLocalString(111),
                       MB_ICONERROR);
        return;
    }
    CSaveDemoDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DemoFile demo;
    demo.title = dialog.Title();
    demo.credits = dialog.Credits();
    demo.comment = dialog.Comment();
    demo.alternativeStart = game.alternativeStart;
    demo.record = game.demoRecord;
    if (!WriteDemoFileAt(dialog.SavePath(), demo))
        ShowMessageBox(LoadLocalString(1512), LoadLocalString(111), MB_ICONERROR);
}

DemoLoad LoadRecordedGame(CGame& game, QWidget* parent)
{
    QFileDialog dialog(parent, WindowText(1519), QString::fromStdString(DefaultDemoPath().string()),
                       WindowText(1518));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("dcd"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DemoLoad::Unchanged;

    const std::string caption = LoadLocalString(111);
    const std::string path = dialog.selectedFiles().constFirst().toStdString();
    const std::optional<DemoReadResult> read = ReadDemoFileAt(path);
    // No result means the file could not be read. A result without a demo was read but refused,
    // and its check says why.
    if (!read) {
        ShowMessageBox(LoadLocalString(1513), caption, MB_ICONERROR);
        return DemoLoad::Unchanged;
    }
    // Checked whole before anything changes: a refused file leaves the game
    // on the board as it was.
    if (!read->demo) {
        ShowMessageBox(LoadLocalString(1513) + "\n\n" + DemoFaultText(read->check), caption,
                       MB_ICONERROR);
        return DemoLoad::Unchanged;
    }

    const DemoFile& demo = *read->demo;
    // The board is reset before the question is asked, so even a declined demo leaves a fresh
    // game.
    game.NewGame();
    if (ShowMessageBox(DemoQuestionText(demo), caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return DemoLoad::Declined;

    game.alternativeStart = demo.alternativeStart;
    // The second NewGame applies the file's alternative start before the record is copied in.
    game.NewGame();
    game.demoRecord = demo.record;
    // The replay starts at the first move, whatever the file says.
    game.demoRecord.playbackIndex = 0;
    // The side to move is set after NewGame so that the reset cannot overwrite the record's
    // firstSide.
    game.board.sideToMove = demo.record.firstSide;
    game.UpdateMoveList();
    return DemoLoad::Loaded;
}

std::string DemoQuestionText(const DemoFile& demo)
{
    // Texts 1514 to 1517 are joined with the file's title, credits and comment placed between
    // them, in that order.
    return LoadLocalString(1514) + LoadLocalString(1515) + demo.title + LoadLocalString(1516) +
           demo.credits + LoadLocalString(1517) + demo.comment;
}
