#pragma once

#include "audio/OpenALOutput.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

// The synthesiser side of the music: a FluidSynth synth with its SoundFont,
// a player for one Standard MIDI File, and an output port (an OpenAL device
// and a streaming source) that the rendered PCM is queued to. Every member
// function is safe to call from the user-interface thread while the
// notification thread calls Stream.
class CMusicPerformance
{
public:
    // The Debian General MIDI SoundFont, when FluidSynth names none.
    static constexpr const char* FallbackSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

    enum class PortResult
    {
        Ok,
        CreateFailed,
        ActivateFailed,
        AddFailed
    };

    // What one streaming step saw of the player.
    struct Progress
    {
        bool active = false;   // a player exists and is playing
        bool finished = false; // the player has played all its repeats
        int tick = 0;
        // Which player the step saw; every StartPlayer makes a new one.
        unsigned generation = 0;
    };

    CMusicPerformance() = default;
    ~CMusicPerformance();
    CMusicPerformance(const CMusicPerformance&) = delete;
    CMusicPerformance& operator=(const CMusicPerformance&) = delete;

    bool Create();
    bool Init();

    // The SoundFont FluidSynth's own setting names, else the Debian one.
    std::filesystem::path DefaultSoundFont() const;
    // Loads a SoundFont on top of the others; false when it cannot be read.
    bool LoadSoundFont(const std::filesystem::path& path);
    bool HasSoundFont() const;
    bool ResetPrograms();

    PortResult OpenPort(const std::string& deviceName);
    void ClosePort();

    void SetSegment(std::vector<std::uint8_t> midi);
    void ClearSegment();
    // Starts a fresh player over the segment at a tick; playCount -1 = forever.
    bool StartPlayer(int playCount, double tempoFactor, int startTick);
    // The generation of the player StartPlayer made last.
    unsigned Generation() const;
    // Stops and discards the player and silences the synth; gives the tick reached.
    int StopPlayer();
    bool SetTempoFactor(double factor);
    bool SetGain(double gain);

    // Renders into every free stream buffer and queues it; called by the
    // notification thread.
    Progress Stream();

private:
    void DeletePlayer();

    mutable std::mutex lock;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    int soundFonts = 0;
    std::vector<std::uint8_t> segment;
    COpenALOutput port;
    unsigned source = 0;
    std::array<unsigned, 4> buffers{};
    std::vector<unsigned> freeBuffers;
    std::vector<std::int16_t> pcm;
    unsigned generation = 0;
    // Keeps the release tails audible for a moment after the player is done.
    int tailChunks = 0;
};
