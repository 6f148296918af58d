#pragma once

class QDialog;
class QLineEdit;
class QString;

// Lays out a dialog that asks for one line of text: the labelled field above
// "OK" (the default) and "Cancel", which accept and reject the dialog.
void LayOutOneFieldDialog(QDialog& dialog, const QString& label, QLineEdit* field);
