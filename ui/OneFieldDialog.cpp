/*
 * Lays out a labelled line edit above an OK/Cancel button box and wires the buttons to accept and
 * reject.
 */
#include "ui/OneFieldDialog.h"

#include "strings/WindowText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutOneFieldDialog(QDialog& dialog, const QString& label, QLineEdit* field)
{
    auto* form = new QFormLayout;
    auto* fieldLabel = new QLabel(label);
    // The buddy lets the label's mnemonic, when its text has one, move the focus to the field.
    fieldLabel->setBuddy(field);
    form->addRow(fieldLabel, field);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(272), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(273), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
