#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace SoundSynth {
namespace {

constexpr double Pi = std::numbers::pi;

// A fixed-seed generator: the same "random" noise in every run and on every machine.
class Noise
{
public:
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x2001u;
};

std::vector<float> Silence(double seconds)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * SampleRate), 0.0f);
}

double Midi(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds a tone with a few harmonics, a short attack and an exponential decay.
void AddTone(std::vector<float>& out, double start, double length, double frequency, double level,
             std::initializer_list<double> harmonics, double decay, double attack = 0.01,
             double vibrato = 0.0)
{
    const auto first = static_cast<std::size_t>(start * SampleRate);
    const auto count = static_cast<std::size_t>(length * SampleRate);
    const double release = std::min(0.05, length / 4);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double envelope = std::exp(-t * decay) * std::min(1.0, t / attack);
        if (t > length - release)
            envelope *= (length - t) / release;
        const double wobble = 1.0 + vibrato * std::sin(2 * Pi * 5.5 * t) * std::min(1.0, t * 4);
        phase += 2 * Pi * frequency * wobble / SampleRate;
        double value = 0;
        int n = 1;
        for (double amplitude : harmonics)
            value += amplitude * std::sin(phase * n++);
        out[first + i] += static_cast<float>(level * envelope * value);
    }
}

// Scales to a peak of `peak` and fades the last few milliseconds to zero.
std::vector<float> Finish(std::vector<float> samples, double peak)
{
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : samples)
            s = static_cast<float>(s * peak / loudest);
    const std::size_t fade = std::min<std::size_t>(samples.size(), SampleRate / 200);
    for (std::size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return samples;
}

} // namespace

std::vector<float> TurnOver()
{
    // Two inharmonic modes of a small wooden block and a breath of filtered
    // noise for the strike, all gone within a tenth of a second.
    auto out = Silence(0.09);
    AddTone(out, 0, 0.09, 1180, 0.7, {1.0}, 70, 0.0008);
    AddTone(out, 0, 0.09, 2870, 0.25, {1.0}, 120, 0.0008);
    AddTone(out, 0, 0.09, 620, 0.3, {1.0}, 55, 0.0015);
    Noise noise;
    float low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        low += 0.25f * (noise.Next() - low);
        out[i] += static_cast<float>(0.35 * low * std::exp(-t * 300));
    }
    return Finish(out, 0.6);
}

std::vector<float> NoGo()
{
    // Two low, soft-edged notes stepping down: a gentle "uh-uh".
    auto out = Silence(0.42);
    AddTone(out, 0.0, 0.17, Midi(50), 1.0, {1.0, 0.0, 0.3, 0.0, 0.1}, 8, 0.012);
    AddTone(out, 0.19, 0.23, Midi(45), 1.0, {1.0, 0.0, 0.3, 0.0, 0.1}, 7, 0.012);
    return Finish(out, 0.55);
}

std::vector<float> Win()
{
    // A rising major arpeggio in a brassy timbre, ending on a held chord.
    auto out = Silence(1.6);
    const std::initializer_list<double> brass = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12, 0.07};
    const int notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i)
        AddTone(out, 0.12 * i, 0.16, Midi(notes[i]), 0.8, brass, 3, 0.015);
    for (int note : {72, 76, 79})
        AddTone(out, 0.5, 1.1, Midi(note), 0.6, brass, 2.2, 0.02, 0.004);
    AddTone(out, 0.5, 1.1, Midi(48), 0.5, {1.0, 0.4, 0.2}, 2.0, 0.02);
    return Finish(out, 0.7);
}

std::vector<float> Lose()
{
    // A soft falling minor phrase that slows as it sinks.
    auto out = Silence(1.6);
    const std::initializer_list<double> soft = {1.0, 0.25, 0.1, 0.05};
    const int notes[] = {67, 65, 63, 60};
    const double starts[] = {0.0, 0.22, 0.46, 0.74};
    const double lengths[] = {0.24, 0.26, 0.30, 0.86};
    for (int i = 0; i < 4; ++i)
        AddTone(out, starts[i], lengths[i], Midi(notes[i]), 0.8, soft, 2.5, 0.02, 0.006);
    AddTone(out, 0.74, 0.86, Midi(48), 0.45, soft, 2.0, 0.03);
    return Finish(out, 0.6);
}

bool WriteWave(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.put(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        file.put(static_cast<char>(v & 0xFF));
        file.put(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    u32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(SampleRate);
    u32(SampleRate * 2);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return static_cast<bool>(file);
}

} // namespace SoundSynth
