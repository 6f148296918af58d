#pragma once

#include "audio/OpenALOutput.h"
#include "audio/WaveFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

// The window that owns a sound effect; the OpenAL output does not need it.
using SoundOwnerWindow = const void*;

// One sound effect: an output device of its own, a static sound buffer and
// the wave file it was filled from. Errors of Initialize, Load and Fill are
// shown in an error box by the failing operation, which returns false.
class CDirectSound
{
public:
    using Result = std::int32_t;
    static constexpr Result S_OK = 0;
    static constexpr Result E_FAIL = static_cast<Result>(0x80004005u);
    static constexpr Result DSERR_BUFFERLOST = static_cast<Result>(0x88780096u);
    static constexpr Result DSERR_GENERIC = E_FAIL;

    CDirectSound();
    virtual ~CDirectSound();
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;

    bool Initialize(SoundOwnerWindow owner = nullptr);
    bool Load(const std::filesystem::path& path);
    bool Fill();
    // Load, then Fill; true whatever they gave.
    bool LoadAndFill(const std::filesystem::path& path);
    Result RestoreBuffer();
    Result Play(bool loop);
    void Stop(bool rewind);
    bool IsPlaying();
    // The play position in sample frames from the start of the sound.
    std::int32_t PlayPosition();

protected:
    // Whether the device is still there; the device going away is what a
    // lost buffer means here.
    virtual bool DeviceConnected() const;

private:
    // The static buffer: an OpenAL buffer and the source that plays it.
    struct SoundBuffer
    {
        unsigned buffer = 0;
        unsigned source = 0;
    };

    void ReleaseBuffer();
    void CreateBuffer();
    bool ReopenDevice();

    std::uint32_t bufferSize = 0;
    std::unique_ptr<COpenALOutput> directSound;
    std::unique_ptr<SoundBuffer> soundBuffer;
    WaveFile waveFile;
};
