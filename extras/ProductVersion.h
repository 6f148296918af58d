#pragma once

// The version the About box and the credits show.
inline constexpr const char* kProductVersion = "1.11";
inline constexpr const char* kProductRelease = "FINAL";
