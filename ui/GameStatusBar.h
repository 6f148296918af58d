#pragma once

#include <QStatusBar>

#include <array>
#include <functional>

class QLabel;

// The bar at the bottom of the main window: state of play, turn and move
// texts, skill level, and an icon of the colour this program plays. It draws
// dark text on the desktop's face colour whatever the window behind it shows,
// and narrows a text's font until the text fits its part; a name that still
// does not fit is cut in the middle and shown whole as the part's tool tip.
class CGameStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int PartCount = 4;

    explicit CGameStatusBar(QWidget* parent = nullptr);

    // Right edges of the parts in pixels; -1 runs to the bar's right edge.
    void SetParts(const std::array<int, PartCount>& rightEdges);
    QRect PartRect(int part) const;
    void SetText(int part, const QString& text);
    // A text with a name in place of its "%s": when the text does not fit
    // at the smallest readable size, the name is cut in the middle.
    void SetNamedText(int part, const QString& format, const QString& name);
    // The whole text, and the text as it is shown.
    QString Text(int part) const;
    QString ShownText(int part) const;
    void SetTipText(int part, const QString& text);
    QString TipText(int part) const;
    // The font a part's text is drawn in, and the width its text may take.
    QFont PartFont(int part) const;
    int TextRoom(int part) const;

    // 0 = Black, anything else White; a spectator gets the spectator icon
    // whatever the colour.
    void SetColourIcon(int colour);
    int Colour() const { return colour; }
    int ShownIconId() const { return shownIcon; }
    QSize sizeHint() const override;

    void SetSpectatorCheck(std::function<bool()> isSpectator)
    {
        spectatorCheck = std::move(isSpectator);
    }

protected:
    void resizeEvent(class QResizeEvent* event) override;

private:
    void PlaceParts();
    void FitText(int part);

    QFont baseFont;
    std::array<QLabel*, PartCount> parts{};
    std::array<QString, PartCount> texts;
    std::array<QString, PartCount> formats;
    std::array<QString, PartCount> names;
    std::array<QString, PartCount> tips;
    std::array<int, PartCount> rightEdges{};
    std::function<bool()> spectatorCheck;
    int colour = 0;
    int shownIcon = 0;
};
