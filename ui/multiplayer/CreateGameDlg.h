#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

// "Create Game": the name under which the game is announced and the
// protocol choice. Ends with 1 (OK) or 2 (Cancel).
class CCreateGameDlg : public QDialog
{
    Q_OBJECT
public:
    CCreateGameDlg(const std::string& gameName, QWidget* parent);

    std::string GameName() const;
    bool UseProtocol() const;
    void accept() override;
    void reject() override;

private:
    QLineEdit* nameEdit;
    QCheckBox* protocol;
};
