#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;

// The TCP/IP connection's question for the host: a name or an address,
// optionally with ":port"; empty searches the local network.
class CAddressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAddressDlg(QWidget* parent);

    // The address typed, or nothing when the user cancelled.
    static std::optional<std::string> Ask(QWidget* parent);

private:
    QLineEdit* addressEdit;
};
