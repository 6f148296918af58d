#pragma once

#include <QWidget>

#include <string>

// A clock text ("12:34") drawn from the digit pictures in five cells,
// left-aligned, with the colon picture for ':'.
class CDigitClock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Cells = 5;

    explicit CDigitClock(QWidget* parent = nullptr);

    void SetText(const std::string& newText);
    const std::string& Text() const { return text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::string text = "00:00";
};
