/*
 * Checks that a WindowPlacement is stored as 44 bytes of eleven little-endian 32-bit numbers, the
 * first being the length 44. It is saved and loaded under each player's own registry key. A stored
 * value of the wrong size, with a zero length field or of integer type loads as nothing.
 */
#include "settings/WindowPlacement.h"
#include "settings/Registry.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, EveryFieldAtItsOffset)
{
    WindowPlacement placement;
    placement.flags = 2;
    placement.showCommand = SW_SHOWMAXIMIZED;
    placement.minPosition = {-1, -2};
    placement.maxPosition = {3, 4};
    placement.normalPosition = {100, 200, 400, 600};
    const WindowPlacementRecord record = EncodeWindowPlacement(placement);
    const int32_t expected[11] = {44, 2, 3, -1, -2, 3, 4, 100, 200, 400, 600};
    for (int i = 0; i < 11; ++i) {
        // Negative numbers go through their two's-complement bits, so -1 must appear as four 0xFF
        // bytes.
        const auto bits = static_cast<uint32_t>(expected[i]);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(record[i * 4 + b], static_cast<uint8_t>(bits >> (8 * b))) << i;
    }
    EXPECT_EQ(DecodeWindowPlacement(record), placement);
}

TEST(WindowPlacementTest, StoredPerPlayer)
{
    TempHome home;
    EXPECT_FALSE(LoadWindowPlacement("Player1"));
    WindowPlacement placement;
    placement.normalPosition = {10, 20, 30, 40};
    ASSERT_TRUE(SaveWindowPlacement("Player1", placement));
    EXPECT_EQ(LoadWindowPlacement("Player1"), placement);
    // A placement saved for one player is not found under another name.
    EXPECT_FALSE(LoadWindowPlacement("Other"));
}

TEST(WindowPlacementTest, UnusableStoredPlacementIsIgnored)
{
    TempHome home;
    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    registry.WriteBinary("WindowsPos", std::vector<uint8_t>(20, 1));
    EXPECT_FALSE(LoadWindowPlacement("Player1"));
    registry.WriteBinary("WindowsPos", std::vector<uint8_t>(60, 1));
    EXPECT_FALSE(LoadWindowPlacement("Player1"));
    registry.WriteBinary("WindowsPos", std::vector<uint8_t>(44, 0)); // length field 0
    EXPECT_FALSE(LoadWindowPlacement("Player1"));
    registry.WriteInteger("WindowsPos", 44);
    EXPECT_FALSE(LoadWindowPlacement("Player1"));
}

} // namespace
