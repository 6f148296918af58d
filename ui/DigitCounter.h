#pragma once

#include <QWidget>

#include <string>

// A disc count drawn from the digit pictures in two cells.
class CDigitCounter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Cells = 2;

    // The game's counters are right-aligned: a one-digit count has a blank first.
    explicit CDigitCounter(QWidget* parent = nullptr, bool rightAligned = true);

    void SetValue(unsigned value);
    // The shown text read back as a number; a text that is not one gives 0.
    unsigned Value() const;
    void SetText(const std::string& newText);
    const std::string& Text() const { return text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::string text = "0";
    bool rightAligned;
};
