/*
 * Maps MB_ flags onto a QMessageBox's buttons and icon, shows the box modally over the active
 * window, and turns the pressed button back into an ID answer.
 */
#include "ui/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::StandardButtons ButtonsFor(unsigned flags)
{
    // Only the button-type bits count; any type not listed gives a lone OK button.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconFor(unsigned flags)
{
    // Icon bits other than the four listed show no icon.
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowQtMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(IconFor(flags), QString::fromStdString(caption), QString::fromStdString(text),
                    ButtonsFor(flags), QApplication::activeWindow());
    return MessageBoxAnswer(box.exec());
}
} // namespace

// Any button other than Yes, No and Cancel, Ok included, counts as IDOK.
int MessageBoxAnswer(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

MessageBoxHandler InstallQtMessageBox()
{
    return SetMessageBoxHandler(&ShowQtMessageBox);
}
