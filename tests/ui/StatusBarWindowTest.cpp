// The status bar as the main window shows it: its text must stand out from
// what is drawn under it.
#include "WindowTestSupport.h"

#include "ui/GameStatusBar.h"
#include "ui/ReversiDlg.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

double Luminance(QColor colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

TEST(StatusBarInTheWindow, TextStandsOutFromItsBackgroundByTheAccessibleRatio)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    auto* bar = window.findChild<CGameStatusBar*>();
    ASSERT_NE(bar, nullptr);
    const QImage shot = window.grab().toImage();
    const QPoint origin = bar->mapTo(&window, QPoint(0, 0));

    // Parts 0 to 2 hold text; the most common colour of a part's inside is its
    // background, the colour farthest from it in luminance is its text.
    for (int part = 0; part < 3; ++part) {
        ASSERT_FALSE(bar->Text(part).isEmpty()) << part;
        const QRect inside = bar->PartRect(part).adjusted(3, 4, -4, -2).translated(origin);
        std::map<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[shot.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        const double backgroundLight = Luminance(QColor(background));
        double textLight = backgroundLight;
        for (const auto& [pixel, count] : counts) {
            const double light = Luminance(QColor(pixel));
            if (std::abs(light - backgroundLight) > std::abs(textLight - backgroundLight))
                textLight = light;
        }
        const double ratio = (std::max(textLight, backgroundLight) + 0.05) /
                             (std::min(textLight, backgroundLight) + 0.05);
        EXPECT_GE(ratio, 4.5) << "part " << part << " \"" << bar->Text(part).toStdString()
                              << "\" on #" << std::hex << background;
    }
}

} // namespace
