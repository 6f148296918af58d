/*
 * Base for preference pages: EnsureInitialized runs the subclass's OnInitDialog once, SetModified
 * emits ModifiedChanged only when the flag actually flips, and the check helpers refuse a bad edit
 * with a message box that leaves focus and selection on the offending control.
 */
#include "ui/prefs/PropertyPage.h"

#include "settings/MessageBox.h"
#include "strings/LocalStrings.h"
#include "strings/WindowText.h"

#include <QLineEdit>

namespace {

constexpr int IDS_PROGRAM_TITLE = 111;
constexpr int IDS_MAX_CHARS = 1260;
constexpr int IDS_NOT_INTEGER = 1261;
constexpr int IDS_INTEGER_RANGE = 1262;

} // namespace

CPropertyPage::CPropertyPage(QWidget* parent) : QWidget(parent) {}

void CPropertyPage::EnsureInitialized()
{
    if (initialized)
        return;
    // Set before OnInitDialog so that a nested call from inside it returns instead of filling the
    // page twice.
    initialized = true;
    OnInitDialog();
}

bool CPropertyPage::OnApply()
{
    SetModified(false);
    return true;
}

void CPropertyPage::SetModified(bool on)
{
    if (modified == on)
        return;
    modified = on;
    emit ModifiedChanged();
}

bool CPropertyPage::CheckMaxChars(QLineEdit* edit, int limit)
{
    if (edit->text().size() <= limit)
        return true;
    Refuse(edit, WindowText(IDS_MAX_CHARS).arg(limit));
    return false;
}

bool CPropertyPage::CheckInteger(QLineEdit* edit, int minimum, int maximum, int& value)
{
    bool isNumber = false;
    // Surrounding spaces are trimmed first: " 42 " yields 42, while "4x" or an empty edit fails as
    // not a number.
    const int number = edit->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        Refuse(edit, WindowText(IDS_NOT_INTEGER));
        return false;
    }
    if (number < minimum || number > maximum) {
        Refuse(edit, WindowText(IDS_INTEGER_RANGE).arg(minimum).arg(maximum));
        return false;
    }
    // value is written only on success, so a caller keeps its own value after a refusal.
    value = number;
    return true;
}

void CPropertyPage::Refuse(QWidget* control, const QString& message)
{
    ShowMessageBox(message.toStdString(), LoadLocalString(IDS_PROGRAM_TITLE),
                   MB_OK | MB_ICONEXCLAMATION);
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}
