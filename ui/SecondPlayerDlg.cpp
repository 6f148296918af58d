/*
 * Asks for the second local player's name in a one-field dialog, prefilled with the current name
 * or the default name when that is empty; Ask runs it modally and returns the trimmed text, or
 * nothing when cancelled.
 */
#include "ui/SecondPlayerDlg.h"

#include "settings/Opponent.h"
#include "strings/WindowText.h"
#include "ui/ByteLimit.h"
#include "ui/OneFieldDialog.h"

#include <QLineEdit>

CSecondPlayerDlg::CSecondPlayerDlg(const std::string& current, QWidget* parent)
    : QDialog(parent),
      nameEdit(new QLineEdit(current.empty() ? WindowText(1807) : QString::fromStdString(current)))
{
    setWindowTitle(WindowText(1805));
    nameEdit->setObjectName(QStringLiteral("secondName"));
    // The prefilled name starts selected, so typing replaces it.
    nameEdit->selectAll();
    KeepWithin(nameEdit, MaxSecondNameBytes);

    LayOutOneFieldDialog(*this, WindowText(1806), nameEdit);
}

std::string CSecondPlayerDlg::Name() const
{
    // Trimmed, so a name of only spaces comes back empty.
    return nameEdit->text().trimmed().toStdString();
}

std::optional<std::string> CSecondPlayerDlg::Ask(const std::string& current, QWidget* parent)
{
    CSecondPlayerDlg dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Name();
}
