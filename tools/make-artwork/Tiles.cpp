/*
 * Draws the board's square tiles procedurally. Each tile comes from a surface recipe (felt,
 * walnut, slate or marble) that returns one colour per pixel from seeded CNoise values. MakeTile
 * turns that function into a TileSize square with a gently domed shading, then carves a groove
 * along the edges. Mix and Shade do all the colour arithmetic and clamp every channel, so recipe
 * values outside 0..1 and factors above 1 saturate instead of wrapping.
 */
#include "Tiles.h"

#include "Noise.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

int Clamp(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// Linear blend from a at t=0 to b at t=1. Clamping t lets recipes pass sums such as grain plus
// streak above 1 and still get b. Example: red 158 towards 104 at t=0.5 gives 131.
QRgb Mix(QColor a, QColor b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(Clamp(a.red() + (b.red() - a.red()) * t),
                Clamp(a.green() + (b.green() - a.green()) * t),
                Clamp(a.blue() + (b.blue() - a.blue()) * t));
}

// Multiplies each channel by factor and clamps, so a factor above 1 brightens: 200 * 1.18 = 236,
// while 230 * 1.18 saturates at 255.
QRgb Shade(QRgb c, double factor)
{
    return qRgb(Clamp(qRed(c) * factor), Clamp(qGreen(c) * factor), Clamp(qBlue(c) * factor));
}

// Fills the square from `surface`, then cuts the groove between squares: the
// grid line on the top and left edge (its colour is the tile's top-left
// pixel), a light edge inside it and a shadow on the far edges.
QImage MakeTile(const std::function<QRgb(int x, int y)>& surface, QColor grid)
{
    QImage image(TileSize, TileSize, QImage::Format_RGB32);
    // For TileSize 50 this is 24.5, so dx and dy run from -1 at one edge to 1 at the other.
    const double centre = (TileSize - 1) / 2.0;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            // A square slightly raised in the middle, like a cushioned inlay.
            const double dx = (x - centre) / centre;
            const double dy = (y - centre) / centre;
            // Brightness is 1.04 at the centre, about 1.005 at the edge midpoints and 0.97 in the
            // corners, where dx*dx + dy*dy reaches 2.
            const double lift = 1.04 - 0.07 * std::min(1.0, (dx * dx + dy * dy) / 2.0);
            image.setPixel(x, y, Shade(surface(x, y), lift));
        }
    }
    // Runs after the whole surface is drawn, so the groove overwrites it. Pixel (1,1) is
    // brightened by both highlight lines (about 1.39), and (49,49) is darkened by both shadow
    // lines (about 0.61).
    for (int i = 0; i < TileSize; ++i) {
        image.setPixel(i, 0, grid.rgb());
        image.setPixel(0, i, grid.rgb());
        if (i > 0) {
            image.setPixel(i, 1, Shade(image.pixel(i, 1), 1.18));
            image.setPixel(1, i, Shade(image.pixel(1, i), 1.18));
            image.setPixel(i, TileSize - 1, Shade(image.pixel(i, TileSize - 1), 0.78));
            image.setPixel(TileSize - 1, i, Shade(image.pixel(TileSize - 1, i), 0.78));
        }
    }
    return image;
}

// Two noise layers over one flat colour: fine fibres sampled near pixel scale and a softer cloud.
// Subtracting 0.5 from each makes them vary brightness around base rather than only raise it. The
// cloud's seed is derived as seed * 7 + 1 (78 for seed 11) so the two layers differ.
QImage Felt(QColor base, QColor grid, uint32_t seed)
{
    const CNoise fibres(seed);
    const CNoise cloud(seed * 7 + 1);
    return MakeTile(
        [&](int x, int y) {
            const double fine = fibres.At(x * 0.9, y * 0.9, 45) - 0.5;
            const double soft = cloud.Fractal(x / 12.5, y / 12.5, 4, 3) - 0.5;
            return Shade(base.rgb(), 1.0 + fine * 0.16 + soft * 0.12);
        },
        grid);
}

QImage Walnut()
{
    const CNoise warp(2001);
    const CNoise fleck(77);
    const QColor light(158, 102, 58);
    const QColor dark(104, 60, 30);
    return MakeTile(
        [&](int x, int y) {
            const double w = warp.Fractal(x / 25.0, y / 10.0, 2, 3);
            const double grain = 0.5 + 0.5 * std::sin((y + w * 14.0) * 0.55 + x * 0.05);
            const double streak = fleck.At(x * 0.35, y * 2.0, 18) * 0.25;
            return Mix(light, dark, std::pow(grain, 2.2) * 0.8 + streak);
        },
        QColor(62, 36, 18));
}

// The noise is stretched three times more along y (50) than along x (16.7), so the layers run
// roughly horizontally. Grit above 0.93 lifts a pixel by 12%, giving sparse glints.
QImage Slate()
{
    const CNoise stone(4242);
    const CNoise grit(99);
    const QColor base(66, 76, 90);
    return MakeTile(
        [&](int x, int y) {
            const double layers = stone.Fractal(x / 16.7, y / 50.0, 3, 4);
            const double speck = grit.At(x * 1.3, y * 1.3, 65) > 0.93 ? 1.12 : 1.0;
            return Shade(base.rgb(), (0.86 + layers * 0.28) * speck);
        },
        QColor(32, 38, 47));
}

// v is near 0 only where the sine crosses zero, and pow(1 - v, 14) is sizeable only there. For
// example v = 0.1 gives a vein weight of 0.11, while v = 0.3 gives 0.003, so veins stay thin lines
// on a cloudy stone ground.
QImage Marble()
{
    const CNoise veins(1234);
    const QColor stone(234, 231, 226);
    const QColor vein(150, 146, 142);
    return MakeTile(
        [&](int x, int y) {
            const double n = veins.Fractal(x / 25.0, y / 25.0, 2, 3);
            const double v = std::abs(std::sin((x * 0.02 + y * 0.03 + n * 2.2) * 3.14159));
            const double cloud = veins.At(x / 10.0 + 7, y / 10.0 + 3, 5);
            return Mix(Mix(stone, QColor(218, 214, 208), cloud), vein,
                       std::pow(1.0 - v, 14.0) * 0.5);
        },
        QColor(172, 168, 162));
}

} // namespace

// The file names are used unchanged by main.cpp as paths under data/GFX.
std::vector<BoardTile> MakeBoardTiles()
{
    return {
        {"Default.bmp", Felt(QColor(38, 124, 70), QColor(18, 72, 40), 11)},
        {"Walnut.bmp", Walnut()},
        {"Slate.bmp", Slate()},
        {"Marble.bmp", Marble()},
        {"Ocean.bmp", Felt(QColor(30, 74, 128), QColor(14, 38, 74), 23)},
    };
}
