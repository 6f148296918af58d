#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;

// Asks the name of the person who plays at the same machine. The name fits
// in MaxSecondNameBytes of UTF-8; an empty one leaves the default name.
class CSecondPlayerDlg : public QDialog
{
    Q_OBJECT
public:
    CSecondPlayerDlg(const std::string& current, QWidget* parent);

    // The name typed, or nothing when the dialog was cancelled.
    static std::optional<std::string> Ask(const std::string& current, QWidget* parent);
    std::string Name() const;

private:
    QLineEdit* nameEdit;
};
