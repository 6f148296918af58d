/*
 * Draws the game's artwork with QPainter and returns each picture paired with a relative file
 * name. Most pictures go through Supersampled, which paints on a canvas enlarged by a scale factor
 * and smooth-scales it back down, so the drawing code works in final-size coordinates. DiscFace is
 * the shared disc painter behind the turn frames, colour icons, program icon, pointer and logo.
 * Digit builds seven-segment glyphs from a string of lit segment letters, and MakeProgramPictures
 * calls every builder in turn to collect the full set.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr double Pi = 3.14159265358979;

// Drawn `scale` times larger and reduced, so small pictures get clean edges.
QImage Supersampled(int width, int height, int scale, const std::function<void(QPainter&)>& draw,
                    QColor background = Qt::transparent)
{
    QImage big(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(background);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling the painter lets draw use final-size coordinates: a 16 x 16 icon at scale 8 is
        // painted on 128 x 128 pixels with coordinates still in 0..16.
        p.scale(scale, scale);
        draw(p);
    }
    // An opaque background such as Qt::black gives RGB32 with no alpha; the transparent default
    // keeps ARGB32.
    return big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

// --- digits: a seven-segment display, red on black like the name labels ---

const QColor SegmentOn(255, 52, 34);
const QColor SegmentOff(54, 8, 6);

// Builds a six-sided segment with pointed ends, h being its half-thickness and gap the shortening
// at each end so neighbours don't touch; for segment a, from (2.2, 2) to (10.8, 2), the tips sit
// at x = 2.75 and 10.25 and the body is 2.3 thick.
QPolygonF Segment(QPointF from, QPointF to)
{
    const double h = 1.15;
    const double gap = 0.55;
    // The endpoints come from the same constants in Digit, so an exactly equal y marks a
    // horizontal segment; any other pair is treated as vertical, running downward.
    if (from.y() == to.y()) {
        const double y = from.y();
        const double a = from.x() + gap;
        const double b = to.x() - gap;
        return QPolygonF(
            {{a, y}, {a + h, y - h}, {b - h, y - h}, {b, y}, {b - h, y + h}, {a + h, y + h}});
    }
    const double x = from.x();
    const double a = from.y() + gap;
    const double b = to.y() - gap;
    return QPolygonF(
        {{x, a}, {x + h, a + h}, {x + h, b - h}, {x, b}, {x - h, b - h}, {x - h, a + h}});
}

// `size` times the display's 13 x 23: the large ones let a stretched or dense
// display draw smooth segments.
QImage Digit(const char* litSegments, bool colon, int size = 1)
{
    // A size-4 digit is 52 x 92 pixels, painted at 8 times that, 416 x 736, before reduction.
    return Supersampled(
        13 * size, 23 * size, 8,
        [&](QPainter& p) {
            // Scaling by size keeps every coordinate below in the display's 13 x 23 units.
            p.scale(size, size);
            const double l = 2.2, r = 10.8, top = 2.0, mid = 11.5, bottom = 21.0;
            const struct
            {
                char name;
                QPointF from, to;
            } segments[] = {
                {'a', {l, top}, {r, top}},    {'b', {r, top}, {r, mid}},
                {'c', {r, mid}, {r, bottom}}, {'d', {l, bottom}, {r, bottom}},
                {'e', {l, mid}, {l, bottom}}, {'f', {l, top}, {l, mid}},
                {'g', {l, mid}, {r, mid}},
            };
            p.setPen(Qt::NoPen);
            // A colon draws only its two dots; litSegments is not consulted.
            if (colon) {
                p.setBrush(SegmentOn);
                p.drawEllipse(QPointF(6.5, 7.5), 1.5, 1.5);
                p.drawEllipse(QPointF(6.5, 15.5), 1.5, 1.5);
                return;
            }
            // Unlit segments are still drawn in SegmentOff, so every digit shows the dim outline
            // of all seven; an empty string gives the blank digit.
            for (const auto& s : segments) {
                const bool lit = std::strchr(litSegments, s.name) != nullptr;
                p.setBrush(lit ? SegmentOn : SegmentOff);
                p.drawPolygon(Segment(s.from, s.to));
            }
        },
        Qt::black);
}

// --- discs, as the board draws them: shaded rim, flat face ---

void DiscFace(QPainter& p, QPointF centre, double rx, double ry, bool white)
{
    // The highlight sits up and to the left by 35% and 40% of the radii, and the gradient radius
    // is 1.3 times the larger radius so it reaches past the rim.
    QRadialGradient shade(centre - QPointF(rx * 0.35, ry * 0.4), std::max(rx, ry) * 1.3);
    if (white) {
        shade.setColorAt(0, QColor(255, 255, 255));
        shade.setColorAt(0.6, QColor(236, 236, 236));
        shade.setColorAt(1, QColor(190, 190, 190));
    } else {
        shade.setColorAt(0, QColor(92, 92, 92));
        shade.setColorAt(0.5, QColor(30, 30, 30));
        shade.setColorAt(1, QColor(8, 8, 8));
    }
    // The rim width follows the disc: radius 11 gives a pen about 1.22 wide.
    p.setPen(QPen(white ? QColor(150, 150, 150) : QColor(110, 110, 110), std::max(rx, ry) / 9));
    p.setBrush(shade);
    p.drawEllipse(centre, rx, ry);
}

QImage TurnFrame(int frame, int frames)
{
    return Supersampled(
        24, 22, 8,
        [&](QPainter& p) {
            const QPointF centre(12, 11);
            QRadialGradient glow(centre, 11);
            glow.setColorAt(0, QColor(150, 20, 10, 200));
            glow.setColorAt(0.7, QColor(90, 8, 4, 90));
            glow.setColorAt(1, QColor(0, 0, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(centre, 11.5, 11);
            // A disc turning about its upright axis, white side then black side;
            // the first frame shows it edge-on, so an indicator that never
            // played shows neither colour.
            const double angle = 2 * Pi * frame / frames + Pi / 2;
            // With 12 frames, frame 3 gives angle pi and c = -1, a full-width black face; frame 9
            // gives 2 pi and c = 1, a full-width white one; rx never drops below 0.9.
            const double c = std::cos(angle);
            const double rx = std::max(std::abs(c) * 8.0, 0.9);
            // The grey ellipse behind the face, shifted by sin(angle) * 1.6, gives the turning
            // disc a visible thickness that swaps sides as it turns.
            const double edge = std::sin(angle) * 1.6;
            p.setBrush(QColor(120, 120, 120));
            p.drawEllipse(centre + QPointF(edge, 0), rx, 8.0);
            DiscFace(p, centre, rx, 8.0, c >= 0);
        },
        Qt::black);
}

// which below 2 draws a disc, white only for 1; any other value draws the eye.
QImage ColourIcon(int which)
{
    return Supersampled(16, 16, 8, [&](QPainter& p) {
        if (which < 2) {
            DiscFace(p, QPointF(8, 8), 6.8, 6.8, which == 1);
            return;
        }
        // The spectator: an open eye.
        QPainterPath eye;
        eye.moveTo(1, 8);
        eye.quadTo(8, 0.5, 15, 8);
        eye.quadTo(8, 15.5, 1, 8);
        p.setPen(QPen(QColor(30, 30, 30), 1.1));
        p.setBrush(QColor(250, 250, 250));
        p.drawPath(eye);
        QRadialGradient iris(QPointF(7.3, 7.3), 3.6);
        iris.setColorAt(0, QColor(90, 150, 220));
        iris.setColorAt(1, QColor(20, 70, 140));
        p.setPen(Qt::NoPen);
        p.setBrush(iris);
        p.drawEllipse(QPointF(8, 8), 3.4, 3.4);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(6.9, 6.9), 0.7, 0.7);
    });
}

// The program icon: the four discs of the starting position on green felt.
QImage ProgramIcon(int size)
{
    // Small icons get 8 times supersampling, larger ones only 2, so a 256-pixel icon is painted at
    // 512 rather than 2048 pixels.
    const int scale = size <= 32 ? 8 : 2;
    return Supersampled(size, size, scale, [&](QPainter& p) {
        // The icon is laid out in a 64-unit square; a 16-pixel icon scales it by 0.25.
        p.scale(size / 64.0, size / 64.0);
        QLinearGradient felt(0, 0, 64, 64);
        felt.setColorAt(0, QColor(52, 150, 88));
        felt.setColorAt(1, QColor(24, 92, 52));
        p.setPen(QPen(QColor(14, 54, 30), 2.5));
        p.setBrush(felt);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setPen(QPen(QColor(16, 66, 36), 2));
        p.drawLine(QPointF(32, 5), QPointF(32, 59));
        p.drawLine(QPointF(5, 32), QPointF(59, 32));
        // White discs sit on one diagonal and black on the other, as in the starting position.
        DiscFace(p, QPointF(18.5, 18.5), 11, 11, true);
        DiscFace(p, QPointF(45.5, 18.5), 11, 11, false);
        DiscFace(p, QPointF(18.5, 45.5), 11, 11, false);
        DiscFace(p, QPointF(45.5, 45.5), 11, 11, true);
    });
}

QImage Pointer()
{
    return Supersampled(32, 32, 8, [](QPainter& p) {
        const QPolygonF arrow(
            {{1, 1}, {1, 21}, {6, 16.5}, {9.5, 24.5}, {13, 23}, {9.6, 15.2}, {16, 15.2}});
        p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        // A disc held ready at the pointer's tail.
        DiscFace(p, QPointF(23.5, 24.5), 6, 6, false);
        p.setPen(QPen(QColor(255, 255, 255, 220), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(23.5, 24.5), 6.4, 6.4);
    });
}

// The window's background: a fine dark weave under the board and the displays.
QImage Pattern()
{
    // Painted pixel by pixel without supersampling so the 8 x 8 tile is exact: cells on a diagonal
    // or anti-diagonal (sum or difference 0 mod 8) are lighter, those next to them darker, and (3,
    // 5) falls on the light diagonal.
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int diagonal = (x + y) % 8;
            const int anti = (x - y + 8) % 8;
            QColor c(40, 45, 52);
            if (diagonal == 0 || anti == 0)
                c = QColor(52, 58, 67);
            else if (diagonal == 1 || anti == 1)
                c = QColor(33, 37, 43);
            image.setPixel(x, y, c.rgb());
        }
    }
    return image;
}

// The product logo: a black and a white disc inside the red ring that marks
// the last move.
QImage Logo()
{
    // The ring gradient stays red to 0.82 of radius 31, about 25.4, before darkening; the felt
    // circle of radius 26 covers everything inside that.
    return Supersampled(64, 64, 4, [](QPainter& p) {
        const QPointF centre(32, 32);
        QRadialGradient ring(centre, 31);
        ring.setColorAt(0.82, QColor(214, 34, 22));
        ring.setColorAt(1, QColor(120, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(centre, 31, 31);
        QRadialGradient felt(centre, 26);
        felt.setColorAt(0, QColor(52, 150, 88));
        felt.setColorAt(1, QColor(20, 80, 44));
        p.setBrush(felt);
        p.drawEllipse(centre, 26, 26);
        DiscFace(p, QPointF(25, 26), 14, 14, false);
        DiscFace(p, QPointF(39, 38), 14, 14, true);
        // The small red circle on the white disc is the last-move mark the logo borrows.
        p.setPen(QPen(QColor(170, 0, 0), 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(39, 38), 5, 5);
    });
}

} // namespace

// Builds 49 pictures in a fixed order: 12 small and 12 large display glyphs, 12 turn frames, 3
// colour icons, 7 program icon sizes, then pointer, pattern and logo.
std::vector<ProgramPicture> MakeProgramPictures()
{
    std::vector<ProgramPicture> pictures;
    // Letters follow the table in Digit: a top, b upper right, c lower right, d bottom, e lower
    // left, f upper left, g middle; so 7 is "abc".
    const char* digitSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                     "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d)
        pictures.push_back(
            {QStringLiteral("digits/%1.png").arg(d), Digit(digitSegments[d], false)});
    pictures.push_back({"digits/colon.png", Digit("", true)});
    pictures.push_back({"digits/blank.png", Digit("", false)});
    for (int d = 0; d < 10; ++d)
        pictures.push_back(
            {QStringLiteral("digits/large/%1.png").arg(d), Digit(digitSegments[d], false, 4)});
    pictures.push_back({"digits/large/colon.png", Digit("", true, 4)});
    pictures.push_back({"digits/large/blank.png", Digit("", false, 4)});
    constexpr int turnFrames = 12;
    for (int f = 0; f < turnFrames; ++f)
        pictures.push_back(
            {QStringLiteral("turn/%1.png").arg(f, 2, 10, QChar('0')), TurnFrame(f, turnFrames)});
    pictures.push_back({"icons/black.png", ColourIcon(0)});
    pictures.push_back({"icons/white.png", ColourIcon(1)});
    pictures.push_back({"icons/spectator.png", ColourIcon(2)});
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        pictures.push_back({QStringLiteral("icons/discora-%1.png").arg(size), ProgramIcon(size)});
    pictures.push_back({"pointer.png", Pointer()});
    pictures.push_back({"pattern.png", Pattern()});
    pictures.push_back({"logo.png", Logo()});
    return pictures;
}
