#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;

// "Save recorded game": title, comment, credits and where the file goes. OK
// closes only with a title and a place to save; "..." chooses the place.
// Controls are named "control<id>" after the game's control numbers.
class CSaveDemoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSaveDemoDlg(QWidget* parent = nullptr);

    // The texts as typed, in UTF-8.
    std::string Title() const;
    std::string Comment() const;
    std::string Credits() const;
    std::string SavePath() const;

    // Opens the save-file dialog at the default place; a chosen file goes
    // into "Save as:".
    void ChooseFile();

public slots:
    void accept() override;

private:
    QLineEdit* title = nullptr;
    QPlainTextEdit* comment = nullptr;
    QLineEdit* credits = nullptr;
    QLineEdit* savePath = nullptr;
};
