/*
 * Implements a label that acts as a link. Mouse, focus and key events set the `over` and `active`
 * flags, which CurrentColour reads at each paint to choose the colour. OpenTarget goes through
 * LaunchTarget, which maps the desktop's opener onto the game's error numbers, then marks the link
 * visited or shows the error text. Colours and the hand cursor are one function-local instance
 * shared by every link, changed through the static setters.
 */
#include "extras/HyperLink.h"

#include "settings/MessageBox.h"
#include "strings/LocalStrings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Launch results, in the numbers of the game's error table.
constexpr int kLaunchSucceeded = 33;
// Each failure code has a matching case in LaunchErrorText; 33 exceeds the success threshold of 32
// that OpenTarget tests.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

// SetLinkColours changes this for every link, but no link repaints until its next paint.
CHyperLink::Colours& SharedColours()
{
    static CHyperLink::Colours colours{QColor(0, 0, 255), QColor(0, 128, 128), QColor(128, 0, 128),
                                       QColor(255, 0, 0)};
    return colours;
}

// Shared by every link for the whole run and never released: a cursor must
// not outlive the application object, and a static one would.
std::optional<QCursor>& SharedCursor()
{
    // Empty until LoadHandCursor or SetHandCursor fills it.
    static auto* cursor = new std::optional<QCursor>();
    return *cursor;
}

} // namespace

CHyperLink::CHyperLink(const QString& text, QWidget* parent, std::int32_t linkStyle)
    : QLabel(text, parent), style(linkStyle)
{
    // With left-top alignment, FitToText keeps the top-left corner and shrinks to the text.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    // The space bar opens a link, so a keyboard user must be able to reach it.
    setFocusPolicy(Qt::TabFocus);

    target = text;
    // The underline is set before fitting, so the width is measured in the final font.
    ApplyUnderline();
    FitToText();
    // This flag only skips loading; once another link has loaded the cursor, enterEvent shows it
    // here too.
    if (!(style & LinkNoHandCursor))
        LoadHandCursor();
    setToolTip(target);
}

void CHyperLink::SetTarget(const QString& newTarget)
{
    target = newTarget;
    FitToText();
    setToolTip(target);
}

bool CHyperLink::ChangeStyle(std::int32_t remove, std::int32_t add, bool redraw)
{
    // remove = LinkUnderline with add = LinkUnderline | LinkFitToText share bit 1, so nothing
    // changes.
    if (remove & add)
        return false;
    // Style 5 (underline and fit), remove 1, add 2: (5 & ~1) | 2 = 6.
    style = (style & ~remove) | add;
    if (redraw) {
        // Only an underline change touches the font; removing LinkFitToText leaves the current
        // size.
        if ((remove | add) & LinkUnderline)
            ApplyUnderline();
        if (add & LinkFitToText)
            FitToText();
        if (remove & LinkHoverColour)
            update();
    }
    return true;
}

void CHyperLink::MarkVisited(bool isVisited)
{
    visited = isVisited;
    update();
}

void CHyperLink::SetText(const QString& text)
{
    QLabel::setText(text);
    FitToText();
}

void CHyperLink::FitToText()
{
    if (!(style & LinkFitToText))
        return;
    QRect box = geometry();
    const QRect client = contentsRect();
    // The frame's size, added back at the end so the text area just fits the text.
    const int borderWidth = box.width() - client.width();
    const int borderHeight = box.height() - client.height();

    const QFontMetrics metrics(font());
    const int cx = metrics.horizontalAdvance(text());
    const int cy = metrics.height();

    int left = box.left();
    int top = box.top();
    int width = box.width();
    int height = box.height();
    // A 100 x 30 box with 60 x 16 text: centred vertically, shrink is 7, so top moves down 7 and
    // height becomes 16; centred horizontally, shrink is 20 and width becomes 60.
    if (alignment() & Qt::AlignVCenter) {
        const int shrink = (height - cy) / 2;
        top += shrink;
        height -= 2 * shrink;
    } else {
        height = cy;
    }
    if (alignment() & Qt::AlignHCenter) {
        const int shrink = (width - cx) / 2;
        left += shrink;
        width -= 2 * shrink;
    } else if (alignment() & Qt::AlignRight) {
        // Keeps the right edge: the new left is the old right minus the text width.
        left = left + width - cx;
        width = cx;
    } else {
        width = cx;
    }
    setGeometry(left, top, width + borderWidth, height + borderHeight);
    update();
}

void CHyperLink::OpenTarget()
{
    const int result = LaunchTarget(target);
    if (result > 32) {
        visited = true;
        update();
    } else {
        QApplication::beep();
        ShowLaunchError(result);
    }
}

QColor CHyperLink::CurrentColour() const
{
    const Colours& colours = SharedColours();
    // Priority: hover (with LinkHoverColour), then active (unless LinkNoActiveColour), then
    // visited, then link.
    if (over && (style & LinkHoverColour))
        return colours.hover.isValid() ? colours.hover : palette().color(QPalette::Highlight);
    if (!(style & LinkNoActiveColour) && active)
        return colours.active;
    return visited ? colours.visited : colours.link;
}

void CHyperLink::SetLinkColours(QColor link, QColor active, QColor visited, QColor hover)
{
    SharedColours() = {link, active, visited, hover};
}

CHyperLink::Colours CHyperLink::GetLinkColours()
{
    return SharedColours();
}

void CHyperLink::SetHandCursor(std::optional<QCursor> cursor)
{
    // An empty argument keeps a cursor set earlier, because LoadHandCursor fills only an empty
    // slot.
    if (cursor)
        SharedCursor() = std::move(cursor);
    else
        LoadHandCursor();
}

std::optional<QCursor> CHyperLink::GetHandCursor()
{
    return SharedCursor();
}

void CHyperLink::LoadHandCursor()
{
    if (!SharedCursor())
        SharedCursor() = QCursor(Qt::PointingHandCursor);
}

int CHyperLink::LaunchTarget(const QString& target)
{
    const QString trimmed = target.trimmed();
    // Whitespace alone counts as a missing file.
    if (trimmed.isEmpty())
        return kFileNotFound;
    // A bare address ("www.example.org") is a web page unless a file of that
    // name lies in the current folder, as the desktop's own opener sees it.
    const QUrl url = QUrl::fromUserInput(trimmed, QDir::currentPath());
    if (!url.isValid())
        return kFileNotFound;
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        // A missing file in an existing folder gives 2; a missing folder gives 3.
        if (!file.exists())
            return file.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
        if (!file.isReadable())
            return kAccessDenied;
    }
    // Web and mail addresses come straight here; any failure of the opener is reported as 31.
    return QDesktopServices::openUrl(url) ? kLaunchSucceeded : kNoAssociation;
}

QString CHyperLink::LaunchErrorText(int code)
{
    QString reason;
    // LaunchTarget yields only 2, 3, 5 and 31 as failures; any other code reaches a case here only
    // when a caller passes it directly. Code 99 gives "Unknown Error (99) occurred."
    switch (code) {
    case 0:
        reason = QStringLiteral("The operating system is out\nof memory or resources.");
        break;
    case 2:
        reason = QStringLiteral("The specified file was not found.");
        break;
    case 3:
        reason = QStringLiteral("The specified path was not found.");
        break;
    case 5:
        reason = QStringLiteral("The operating system denied\naccess to the specified file.");
        break;
    case 8:
        reason = QStringLiteral("There was not enough memory to complete the operation.");
        break;
    case 11:
        reason =
            QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        break;
    case 26:
        reason = QStringLiteral("A sharing violation occurred. ");
        break;
    case 27:
        reason = QStringLiteral("The filename association is\nincomplete or invalid.");
        break;
    case 28:
        reason = QStringLiteral(
            "The DDE transaction could not\nbe completed because the request timed out.");
        break;
    case 29:
        reason = QStringLiteral("The DDE transaction failed.");
        break;
    case 30:
        reason = QStringLiteral("The DDE transaction could not\nbe completed because other DDE "
                                "transactions\nwere being processed.");
        break;
    case 31:
        reason = QStringLiteral(
            "There is no application associated\nwith the given filename extension.");
        break;
    case 32:
        reason = QStringLiteral("The specified dynamic-link library was not found.");
        break;
    default:
        reason = QStringLiteral("Unknown Error (%1) occurred.").arg(code);
        break;
    }
    return QStringLiteral("Can't open link:\n\n") + reason;
}

void CHyperLink::ShowLaunchError(int code)
{
    // Uses string 111 as the caption, with a fixed name when the string table has none.
    std::string caption = LoadLocalString(111);
    if (caption.empty())
        caption = "Discora 2001";
    ShowMessageBox(LaunchErrorText(code).toStdString(), caption, MB_OK | MB_ICONEXCLAMATION);
}

void CHyperLink::ApplyUnderline()
{
    const bool underline = style & LinkUnderline;
    // setFont is called only on a real change, so the FontChange that changeEvent receives stops
    // after one correction.
    if (font().underline() != underline) {
        QFont underlined = font();
        underlined.setUnderline(underline);
        setFont(underlined);
    }
}

void CHyperLink::SetOver(bool isOver)
{
    // Repaints only on a change, not on every mouse move.
    if (over != isOver) {
        over = isOver;
        update();
    }
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    // No background: the link sits on whatever its dialog paints.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(font());
    painter.setPen(CurrentColour());
    // Draws a single line in contentsRect, in the colour from CurrentColour.
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CHyperLink::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font set from outside keeps the link's own underline rule; the
        // corrected font comes back through here and then fits the text.
        if (font().underline() != bool(style & LinkUnderline))
            ApplyUnderline();
        else
            FitToText();
    }
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    // Every link shows the shared pointer once any link has loaded it.
    if (SharedCursor())
        setCursor(*SharedCursor());
    else
        unsetCursor();
    SetOver(true);
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event)
{
    SetOver(false);
    QLabel::leaveEvent(event);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves inside keep `over` current, and a drag beyond the edge clears
    // it.
    SetOver(rect().contains(event->position().toPoint()));
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // With LinkOpenOnPress the press opens the link; otherwise mouseReleaseEvent does.
    if (style & LinkFocusOnClick)
        setFocus(Qt::MouseFocusReason);
    if (style & LinkOpenOnPress)
        OpenTarget();
    // Active stays set after release and is cleared only in focusOutEvent.
    active = true;
    update();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Released outside, the press is withdrawn, as with any button.
    if (active && !(style & LinkOpenOnPress) && rect().contains(event->position().toPoint()))
        OpenTarget();
}

void CHyperLink::focusInEvent(QFocusEvent* event)
{
    // A link with the focus draws in the active colour.
    active = true;
    update();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event)
{
    // Losing focus also clears the hover state.
    over = false;
    active = false;
    update();
    QLabel::focusOutEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is ignored, so holding the space bar opens the target once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        OpenTarget();
    else
        QLabel::keyPressEvent(event);
}
