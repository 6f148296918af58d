#include "ui/SecondPlayerDlg.h"

#include "settings/Opponent.h"
#include "strings/WindowText.h"
#include "ui/OneFieldDialog.h"

#include <QLineEdit>

namespace {
// Keystrokes past the byte limit are refused; a paste is cut to what fits.
void KeepWithinBytes(QLineEdit* edit)
{
    QString text = edit->text();
    if (static_cast<size_t>(text.toUtf8().size()) <= MaxSecondNameBytes)
        return;
    const int cursor = edit->cursorPosition();
    while (static_cast<size_t>(text.toUtf8().size()) > MaxSecondNameBytes && !text.isEmpty())
        text.chop(1);
    edit->setText(text);
    edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}
} // namespace

CSecondPlayerDlg::CSecondPlayerDlg(const std::string& current, QWidget* parent)
    : QDialog(parent),
      nameEdit(new QLineEdit(current.empty() ? WindowText(1807) : QString::fromStdString(current)))
{
    setWindowTitle(WindowText(1805));
    nameEdit->setObjectName(QStringLiteral("secondName"));
    nameEdit->selectAll();
    connect(nameEdit, &QLineEdit::textEdited, this, [this] { KeepWithinBytes(nameEdit); });

    LayOutOneFieldDialog(*this, WindowText(1806), nameEdit);
}

std::string CSecondPlayerDlg::Name() const
{
    return nameEdit->text().trimmed().toStdString();
}

std::optional<std::string> CSecondPlayerDlg::Ask(const std::string& current, QWidget* parent)
{
    CSecondPlayerDlg dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Name();
}
