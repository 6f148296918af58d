/*
 * Stores the main window's placement per player as a 44-byte binary value under that player's key,
 * with each field as a 32-bit integer at a fixed offset. Loading accepts the value only when it
 * exists, is exactly 44 bytes long and its length field says 44. Any other case yields nullopt, as
 * does a registry failure after its message is shown.
 */
#include "settings/WindowPlacement.h"

#include "settings/RecordFields.h"
#include "settings/Registry.h"

namespace {
constexpr const char* PlacementValue = "WindowsPos";
}

// Eleven 32-bit fields at offsets 0 to 40 fill the 44 bytes exactly.
static_assert(std::tuple_size_v<WindowPlacementRecord> == 44);

WindowPlacementRecord EncodeWindowPlacement(const WindowPlacement& placement)
{
    WindowPlacementRecord record{};
    // The unsigned header fields pass through int32 here and back in DecodeWindowPlacement, so
    // their bit patterns come back unchanged.
    PutInt32(record, 0, static_cast<int32_t>(placement.length));
    PutInt32(record, 4, static_cast<int32_t>(placement.flags));
    PutInt32(record, 8, static_cast<int32_t>(placement.showCommand));
    PutInt32(record, 12, placement.minPosition.x);
    PutInt32(record, 16, placement.minPosition.y);
    PutInt32(record, 20, placement.maxPosition.x);
    PutInt32(record, 24, placement.maxPosition.y);
    PutInt32(record, 28, placement.normalPosition.left);
    PutInt32(record, 32, placement.normalPosition.top);
    PutInt32(record, 36, placement.normalPosition.right);
    PutInt32(record, 40, placement.normalPosition.bottom);
    return record;
}

WindowPlacement DecodeWindowPlacement(std::span<const uint8_t, WindowPlacementSize> record)
{
    WindowPlacement placement;
    placement.length = static_cast<uint32_t>(GetInt32(record, 0));
    placement.flags = static_cast<uint32_t>(GetInt32(record, 4));
    placement.showCommand = static_cast<uint32_t>(GetInt32(record, 8));
    placement.minPosition = {GetInt32(record, 12), GetInt32(record, 16)};
    placement.maxPosition = {GetInt32(record, 20), GetInt32(record, 24)};
    placement.normalPosition = {GetInt32(record, 28), GetInt32(record, 32), GetInt32(record, 36),
                                GetInt32(record, 40)};
    return placement;
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& player)
{
    try {
        CRegistry registry;
        // The player's name is appended to the base path, which gives each player a separate key.
        registry.OpenKey(RegistryBasePath + player, true);
        if (!registry.ValueExists(PlacementValue))
            return std::nullopt;
        WindowPlacementRecord record{};
        uint32_t size = 0;
        registry.ReadBinary(PlacementValue, record, size);
        // `size` receives the stored value's byte count; a value of any other length is rejected
        // before decoding.
        if (size != WindowPlacementSize)
            return std::nullopt;
        WindowPlacement placement = DecodeWindowPlacement(record);
        // The platform ignores a placement whose length field is not its size.
        if (placement.length != WindowPlacementSize)
            return std::nullopt;
        return placement;
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return std::nullopt;
    }
}

bool SaveWindowPlacement(const std::string& player, const WindowPlacement& placement)
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        registry.WriteBinary(PlacementValue, EncodeWindowPlacement(placement));
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}
