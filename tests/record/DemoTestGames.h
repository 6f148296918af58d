#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Games in the move-list notation of discora-demo, Black moving first.

// 60 moves, no pass; Black 28, White 36.
inline constexpr const char* FullGame =
    "e6d6c4f6f7f8g8h8d7c6e7e8c8c3b5f4c2b3f3a4a2d3g4b2c5d1b6b7c1c7e2b1a5g3a7"
    "b4f5d8h3h2h1d2e1a3e3g5h6g6h5a6g2f2g1a8a1f1b8h4g7h7";
// 60 moves with passes on the way; Black 38, White 26.
inline constexpr const char* GameWithPasses =
    "f5f4f3f6d3f2g4c6e6h4h3h5g7d6e3c5c3b3c4g6g1d2c2h2a2b5h7h6g2f8b7"
    "b4a5g3e2a3h1b6a6b8b2e7g8c1a1d7e8f7e1h8b1d1a7f1g5d8a4c8c7a8";
// Black wipes White out after nine moves.
inline constexpr const char* ShortGame = "d3e3f2c4b5c5f5f4g4";

// The whole content of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
