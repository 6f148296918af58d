/*
 * Builds the dialog that gathers a recorded game's title, comment, credits and target file, and
 * checks on OK that a title and a path were given. The constructor lays the fields out in a grid
 * beside their labels, with a read-only path field that only ChooseFile fills through a save-file
 * picker. The getters return the field texts, meant to be read once the dialog has been accepted.
 * accept reports each empty required field in its own message box and closes the dialog only when
 * neither is missing.
 */
#include "ui/SaveDemoDlg.h"

#include "record/DemoFile.h"
#include "record/DemoFileIo.h"
#include "settings/MessageBox.h"
#include "strings/WindowText.h"
#include "ui/ByteLimit.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSaveDemoDlg::CSaveDemoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(WindowText(1502));

    title = new QLineEdit;
    title->setObjectName(QStringLiteral("control1031"));
    // The character cap and KeepWithin both use DemoTitleSize; the comment box below has no
    // character cap, so KeepWithin alone bounds it.
    title->setMaxLength(static_cast<int>(DemoTitleSize));
    KeepWithin(title, DemoTitleSize);

    comment = new QPlainTextEdit;
    comment->setObjectName(QStringLiteral("control1019"));
    comment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    comment->setTabChangesFocus(true);
    KeepWithin(comment, DemoCommentSize);

    credits = new QLineEdit;
    credits->setObjectName(QStringLiteral("control1029"));
    credits->setMaxLength(static_cast<int>(DemoCreditsSize));
    KeepWithin(credits, DemoCreditsSize);

    savePath = new QLineEdit;
    savePath->setObjectName(QStringLiteral("control1028"));
    // Read-only, so the path can only change through ChooseFile and never holds typed text.
    savePath->setReadOnly(true);
    auto* browse = new QPushButton(WindowText(1507));
    browse->setObjectName(QStringLiteral("control1030"));
    // Without auto-default, Enter in a field goes to the default OK button instead of opening the
    // file picker.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CSaveDemoDlg::ChooseFile);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(WindowText(1503)), 0, 0);
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(WindowText(1504)), 1, 0, Qt::AlignTop);
    grid->addWidget(comment, 1, 1, 1, 2);
    grid->addWidget(new QLabel(WindowText(1505)), 2, 0);
    grid->addWidget(credits, 2, 1, 1, 2);
    grid->addWidget(new QLabel(WindowText(1506)), 3, 0);
    // The title, comment and credits span columns 1 and 2, while the path takes only column 1 so
    // the browse button fits in column 2.
    grid->addWidget(savePath, 3, 1);
    grid->addWidget(browse, 3, 2);
    grid->setColumnMinimumWidth(1, 280);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(1508), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(1509), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveDemoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

std::string CSaveDemoDlg::Title() const
{
    return title->text().toStdString();
}

std::string CSaveDemoDlg::Comment() const
{
    return comment->toPlainText().toStdString();
}

std::string CSaveDemoDlg::Credits() const
{
    return credits->text().toStdString();
}

std::string CSaveDemoDlg::SavePath() const
{
    return savePath->text().toStdString();
}

void CSaveDemoDlg::ChooseFile()
{
    QFileDialog dialog(this, WindowText(1502), QString::fromStdString(DefaultDemoPath().string()),
                       WindowText(1518));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dcd"));
    // The game replaces a file of the chosen name without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A cancelled picker, or one with no file selected, keeps whatever path was there before.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePath->setText(dialog.selectedFiles().constFirst());
}

void CSaveDemoDlg::accept()
{
    const std::string caption = LoadLocalString(111);
    // Both checks run before deciding, so with an empty title and an empty path the player sees
    // two boxes in a row and the dialog stays open.
    bool missing = false;
    if (title->text().isEmpty()) {
        ShowMessageBox(LoadLocalString(1510), caption, MB_ICONINFORMATION);
        missing = true;
    }
    if (savePath->text().isEmpty()) {
        ShowMessageBox(LoadLocalString(1511), caption, MB_ICONINFORMATION);
        missing = true;
    }
    if (!missing)
        QDialog::accept();
}
