#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The four sound effects of the game, synthesised from sine partials and a
// little seeded noise, so every run writes the same bytes.
namespace SoundSynth {

constexpr int SampleRate = 44100;

std::vector<float> TurnOver(); // a soft wooden click
std::vector<float> NoGo();     // a low refusal
std::vector<float> Win();      // a bright fanfare
std::vector<float> Lose();     // a falling phrase

// Writes mono 16-bit PCM at SampleRate.
bool WriteWave(const std::filesystem::path& path, const std::vector<float>& samples);

} // namespace SoundSynth
