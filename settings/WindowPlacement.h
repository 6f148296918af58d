#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

constexpr std::size_t WindowPlacementSize = 44;
using WindowPlacementRecord = std::array<uint8_t, WindowPlacementSize>;

// Show commands of the placement record.
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;

struct PlacementPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PlacementPoint&) const = default;
};

struct PlacementRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PlacementRect&) const = default;
};

// The main window's placement, kept as the 44-byte "WindowsPos" value of the
// player's key. Only the normal position's top-left corner is used.
struct WindowPlacement
{
    uint32_t length = WindowPlacementSize;
    uint32_t flags = 0;
    uint32_t showCommand = SW_SHOWNORMAL;
    PlacementPoint minPosition;
    PlacementPoint maxPosition;
    PlacementRect normalPosition;
    bool operator==(const WindowPlacement&) const = default;
};

WindowPlacementRecord EncodeWindowPlacement(const WindowPlacement& placement);
WindowPlacement DecodeWindowPlacement(std::span<const uint8_t, WindowPlacementSize> record);

// The stored placement of the player, or nullopt when there is none that the
// window could use (missing, not 44 bytes, or a wrong length field) or the
// store fails; the window then keeps its placement as created.
std::optional<WindowPlacement> LoadWindowPlacement(const std::string& player);
bool SaveWindowPlacement(const std::string& player, const WindowPlacement& placement);
