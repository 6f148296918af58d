#include "ui/GameStatusBar.h"

#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/ElidedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>

#include <cmath>

namespace {
constexpr int IconPart = 3;
constexpr int IconSize = 16;
// About the cell of the original's status bar font.
constexpr int TextPixels = 11;
// How far a text may be narrowed, then shrunk, before it is cut.
constexpr int NarrowestStretch = 70;
// Two pixels below the bar's own size is still read without effort.
constexpr int SmallestPixels = TextPixels - 2;
// Where SetNamedText puts the name.
const QString NamePlace = QStringLiteral("%s");
// The usual accessibility rule for body text.
constexpr double MinimumContrast = 4.5;

double Luminance(QColor colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The desktop's face colour with its text colour, as status bars draw them;
// when a theme pairs them too faintly, the classic grey face with black.
QPalette FacePalette()
{
    QPalette palette = QApplication::palette();
    QColor face = palette.color(QPalette::Active, QPalette::Button);
    QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    if (Contrast(face, text) < MinimumContrast) {
        face = QColor(212, 208, 200);
        text = Qt::black;
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::WindowText, text);
    }
    return palette;
}

// The parts keep their widths from the right edge as the bar is resized.
std::array<int, CGameStatusBar::PartCount> PartEdgesFor(int barWidth)
{
    return {barWidth - 250, barWidth - 90, barWidth - 20, -1};
}
} // namespace

CGameStatusBar::CGameStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Set role by role, so the window's pattern behind the bar is not inherited.
    setPalette(FacePalette());
    setAutoFillBackground(true);
    baseFont = QApplication::font();
    baseFont.setPixelSize(TextPixels);
    setFont(baseFont);
    for (QLabel*& part : parts) {
        part = new QLabel(this);
        part->setTextFormat(Qt::PlainText);
        part->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        part->setIndent(3);
    }
    parts[IconPart]->setAlignment(Qt::AlignCenter);
    parts[IconPart]->setIndent(0);
    setMinimumHeight(std::max(fontMetrics().height() + 8, IconSize + 6));
    SetParts(PartEdgesFor(width()));
}

QSize CGameStatusBar::sizeHint() const
{
    return QSize(QStatusBar::sizeHint().width(), minimumHeight());
}

void CGameStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    SetParts(PartEdgesFor(event->size().width()));
}

void CGameStatusBar::SetParts(const std::array<int, PartCount>& edges)
{
    rightEdges = edges;
    PlaceParts();
}

QRect CGameStatusBar::PartRect(int part) const
{
    if (part < 0 || part >= PartCount)
        return {};
    const int left = part == 0 ? 0 : std::max(rightEdges[part - 1], 0);
    const int right = rightEdges[part] < 0 ? width() : rightEdges[part];
    return QRect(left, 0, std::max(right - left, 0), height());
}

void CGameStatusBar::PlaceParts()
{
    for (int i = 0; i < PartCount; ++i) {
        // A sliver between neighbouring panels, as status bars draw them.
        const QRect r = PartRect(i).adjusted(0, 2, i + 1 < PartCount ? -2 : 0, 0);
        parts[static_cast<size_t>(i)]->setGeometry(r);
        FitText(i);
    }
}

int CGameStatusBar::TextRoom(int part) const
{
    if (part < 0 || part >= PartCount)
        return 0;
    const QLabel* label = parts[static_cast<size_t>(part)];
    return std::max(label->contentsRect().width() - 2 * label->indent(), 0);
}

QFont CGameStatusBar::PartFont(int part) const
{
    return part >= 0 && part < PartCount ? parts[static_cast<size_t>(part)]->font() : QFont();
}

void CGameStatusBar::FitText(int part)
{
    const auto index = static_cast<size_t>(part);
    QLabel* label = parts[index];
    const QString& text = texts[index];
    const int room = TextRoom(part);
    QFont font = baseFont;
    const auto tooWide = [&] { return QFontMetrics(font).horizontalAdvance(text) > room; };
    for (int stretch = 95; !text.isEmpty() && tooWide() && stretch >= NarrowestStretch;
         stretch -= 5)
        font.setStretch(stretch);
    for (int pixels = TextPixels - 1; !text.isEmpty() && tooWide() && pixels >= SmallestPixels;
         --pixels)
        font.setPixelSize(pixels);
    // Smaller than that is hard to read: a name in the text gives way instead,
    // cut in the middle, and the tool tip tells it whole.
    QString shown = text;
    if (tooWide() && !names[index].isEmpty()) {
        const QFontMetrics metrics(font);
        const int around = metrics.horizontalAdvance(QString(formats[index]).remove(NamePlace));
        shown = QString(formats[index])
                    .replace(NamePlace, ElideMiddle(metrics, names[index], room - around));
    }
    label->setFont(font);
    label->setText(shown);
    label->setToolTip(shown != text ? text : tips[index]);
}

void CGameStatusBar::SetText(int part, const QString& text)
{
    if (part >= 0 && part < PartCount) {
        const auto index = static_cast<size_t>(part);
        texts[index] = text;
        formats[index].clear();
        names[index].clear();
        FitText(part);
    }
}

void CGameStatusBar::SetNamedText(int part, const QString& format, const QString& name)
{
    if (part >= 0 && part < PartCount) {
        const auto index = static_cast<size_t>(part);
        texts[index] = QString(format).replace(NamePlace, name);
        formats[index] = format;
        names[index] = name;
        FitText(part);
    }
}

QString CGameStatusBar::Text(int part) const
{
    return part >= 0 && part < PartCount ? texts[static_cast<size_t>(part)] : QString();
}

QString CGameStatusBar::ShownText(int part) const
{
    return part >= 0 && part < PartCount ? parts[static_cast<size_t>(part)]->text() : QString();
}

void CGameStatusBar::SetTipText(int part, const QString& text)
{
    if (part >= 0 && part < PartCount) {
        tips[static_cast<size_t>(part)] = text;
        FitText(part);
    }
}

QString CGameStatusBar::TipText(int part) const
{
    return part >= 0 && part < PartCount ? parts[static_cast<size_t>(part)]->toolTip() : QString();
}

void CGameStatusBar::SetColourIcon(int newColour)
{
    colour = newColour;
    parts[IconPart]->clear();
    if (spectatorCheck && spectatorCheck())
        shownIcon = IconSpectator;
    else
        shownIcon = colour == 0 ? IconBlack : IconWhite;
    parts[IconPart]->setPixmap(
        ColourIcon(shownIcon).pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));
    // A screen reader says the colour the picture shows.
    parts[IconPart]->setAccessibleName(shownIcon == IconSpectator
                                           ? tips[IconPart]
                                           : WindowText(shownIcon == IconBlack ? 132 : 133));
}
