#pragma once

#include <array>
#include <string>

// The description of one output port: an OpenAL output device.
struct MusicPortCaps
{
    std::string description; // the device's name as OpenAL gives it
    bool legacyDriver = false;
};

// The output ports the music can play on.
struct MusicPortList
{
    static constexpr int MaxPorts = 10;

    bool instrumentsDownloaded = false;
    int currentPort = -1;
    bool enumerated = false;
    int defaultPort = 0;
    int portCount = 0;
    std::array<MusicPortCaps, MaxPorts> ports;
    bool portOpen = false;

    // The description, followed by " - [Legacy]" for a port of the legacy driver type.
    static std::string DisplayName(const MusicPortCaps& caps);
};
