#include "ui/GameStatusBar.h"

#include "ui/Artwork.h"

#include <QLabel>
#include <QResizeEvent>

namespace {
constexpr int IconPart = 3;
constexpr int IconSize = 16;

// The parts keep their widths from the right edge as the bar is resized.
std::array<int, CGameStatusBar::PartCount> PartEdgesFor(int barWidth)
{
    return {barWidth - 250, barWidth - 90, barWidth - 20, -1};
}
} // namespace

CGameStatusBar::CGameStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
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
    }
}

void CGameStatusBar::SetText(int part, const QString& text)
{
    if (part >= 0 && part < PartCount)
        parts[static_cast<size_t>(part)]->setText(text);
}

QString CGameStatusBar::Text(int part) const
{
    return part >= 0 && part < PartCount ? parts[static_cast<size_t>(part)]->text() : QString();
}

void CGameStatusBar::SetTipText(int part, const QString& text)
{
    if (part >= 0 && part < PartCount)
        parts[static_cast<size_t>(part)]->setToolTip(text);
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
}
