#include "ui/SaveDemoDlg.h"

#include "record/DemoFile.h"
#include "record/DemoFileIo.h"
#include "settings/MessageBox.h"
#include "strings/WindowText.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The fields are counted in bytes of the file. What is typed or pasted is
// cut to what still fits, wherever the cursor stands, and the text around it
// stays: a keystroke past the limit is refused, a paste shortened.
class CByteLimit : public QObject
{
public:
    CByteLimit(QWidget* edit, std::size_t bytes) : QObject(edit), bytes(bytes) {}

    // Called with the edit's text after every change and the cursor, which
    // stands at the end of what was put in. Returns the range of `text` to
    // take out again, empty when all of it fits.
    std::pair<int, int> Excess(const QString& text, int cursor)
    {
        if (DemoTextSize(text.toStdString()) <= bytes) {
            accepted = text;
            return {0, 0};
        }
        // What was put in: the part between what is still as it was at the
        // start and at the end, reaching to the cursor.
        const int before = static_cast<int>(accepted.size());
        const int after = static_cast<int>(text.size());
        int prefix = 0;
        const int prefixBound = std::min({before, after, cursor});
        while (prefix < prefixBound && accepted[prefix] == text[prefix])
            ++prefix;
        int suffix = 0;
        const int suffixBound = std::min(before - prefix, after - std::max(prefix, cursor));
        while (suffix < suffixBound && accepted[before - 1 - suffix] == text[after - 1 - suffix])
            ++suffix;
        const std::string kept = (accepted.left(prefix) + accepted.right(suffix)).toStdString();
        const std::size_t used = DemoTextSize(kept);
        const std::size_t room = used < bytes ? bytes - used : 0;
        const QString inserted = text.mid(prefix, after - suffix - prefix);
        const QString fitted = QString::fromStdString(FitDemoText(inserted.toStdString(), room));
        return {prefix + static_cast<int>(fitted.size()), after - suffix};
    }

private:
    std::size_t bytes;
    QString accepted;
};

void KeepWithin(QLineEdit* edit, std::size_t bytes)
{
    auto* limit = new CByteLimit(edit, bytes);
    QObject::connect(edit, &QLineEdit::textChanged, limit, [edit, limit](const QString& text) {
        const auto [from, to] = limit->Excess(text, edit->cursorPosition());
        if (from >= to)
            return;
        // Taking the excess out changes the text again, this time within the limit.
        edit->setSelection(from, to - from);
        edit->del();
    });
}

void KeepWithin(QPlainTextEdit* edit, std::size_t bytes)
{
    auto* limit = new CByteLimit(edit, bytes);
    QObject::connect(edit, &QPlainTextEdit::textChanged, limit, [edit, limit] {
        const auto [from, to] = limit->Excess(edit->toPlainText(), edit->textCursor().position());
        if (from >= to)
            return;
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

} // namespace

CSaveDemoDlg::CSaveDemoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(WindowText(1502));

    title = new QLineEdit;
    title->setObjectName(QStringLiteral("control1031"));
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
    savePath->setReadOnly(true);
    auto* browse = new QPushButton(WindowText(1507));
    browse->setObjectName(QStringLiteral("control1030"));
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePath->setText(dialog.selectedFiles().constFirst());
}

void CSaveDemoDlg::accept()
{
    const std::string caption = LoadLocalString(111);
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
