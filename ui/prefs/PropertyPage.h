#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// One page of the preferences sheet. A page fills its controls the first time
// it is shown, checks them when it is left, and on OK or Apply writes them
// back to its data and the store. A changed control marks the page modified,
// which enables the sheet's Apply button.
class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyPage(QWidget* parent = nullptr);

    // Runs OnInitDialog the first time only.
    void EnsureInitialized();
    bool IsInitialized() const { return initialized; }

    // The checks of the page's controls; a failed one has shown its message
    // and holds the focus on its control.
    virtual bool OnKillActive() { return true; }
    // Control -> data -> store. The standard part clears the modified mark.
    virtual bool OnApply();

    void SetModified(bool modified);
    bool IsModified() const { return modified; }

signals:
    void ModifiedChanged();

protected:
    virtual void OnInitDialog() = 0;

    // The checks of the original's dialog data exchange, with its messages.
    bool CheckMaxChars(QLineEdit* edit, int limit);
    bool CheckInteger(QLineEdit* edit, int minimum, int maximum, int& value);

private:
    void Refuse(QWidget* control, const QString& message);

    bool initialized = false;
    bool modified = false;
};
