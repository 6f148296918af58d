#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the test writer process stores and the store's tests expect back.
inline const std::string SharedKey = "Software\\Kelvane\\Discora 2001\\1.00\\Shared";

// A profile-sized record that differs for every value written.
inline std::vector<uint8_t> Pattern(int i)
{
    std::vector<uint8_t> bytes(336);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(i * 31 + static_cast<int>(k));
    return bytes;
}
