/*
 * Plays a single wave file through an OpenAL source in the manner of a DirectSound static buffer.
 * Initialize opens the output device and its context; Load opens the wave file and creates an
 * OpenAL buffer and source; Fill reads the whole data chunk and uploads it; Play, Stop and the
 * queries then act on that source. Each OpenAL call here is made inside a COpenALScope on the
 * output. Play first checks that the device is still connected and otherwise reopens it, rebuilds
 * the buffer and fills it again from the rewound file.
 */
#include "audio/DirectSound.h"

#include "audio/DirectSoundException.h"

#include <AL/al.h>

#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace {

// The limits of a static buffer, as DirectSound had them.
constexpr std::uint32_t MinBufferBytes = 4;
constexpr std::uint32_t MaxBufferBytes = 0x0FFFFFFF;

// A device that has gone away is tried again a few times before Play gives
// up; a sound that cannot play must never stall the game.
constexpr int RestoreAttempts = 5;
constexpr auto RestoreRetryDelay = std::chrono::milliseconds(10);

// Only PCM with a block alignment matching its channels and sample size maps to an OpenAL format:
// 2 channels of 16 bits need a blockAlign of 4; anything else yields AL_NONE, which CreateBuffer
// refuses.
ALenum PlayableFormat(const WaveFormat& format)
{
    if (format.formatTag != WaveFormat::TagPcm || format.samplesPerSec == 0 ||
        format.blockAlign != format.channels * format.bitsPerSample / 8)
        return AL_NONE;
    if (format.channels == 1 && format.bitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (format.channels == 1 && format.bitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (format.channels == 2 && format.bitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (format.channels == 2 && format.bitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    return AL_NONE;
}

} // namespace

CDirectSound::CDirectSound() = default;

// The buffer is released while the output and its context still exist, since ReleaseBuffer deletes
// the OpenAL objects only when there is a context.
CDirectSound::~CDirectSound()
{
    ReleaseBuffer();
    directSound.reset();
    waveFile.Close();
}

bool CDirectSound::Initialize(SoundOwnerWindow)
{
    try {
        // A buffer made on the old output is released before that output is replaced.
        ReleaseBuffer();
        directSound = std::make_unique<COpenALOutput>();
        if (!directSound->OpenDevice())
            throw CDirectSoundException(1);
        // The context stands for the primary buffer and its 44.1 kHz format.
        if (!directSound->CreateContext())
            throw CDirectSoundException(3);
        if (!COpenALScope(*directSound).Active())
            throw CDirectSoundException(4);
        return true;
    } catch (const CDirectSoundException& error) {
        // On failure the output is dropped, so later calls see no device.
        directSound.reset();
        error.ShowError();
        return false;
    }
}

bool CDirectSound::Load(const std::filesystem::path& path)
{
    try {
        // The previous file and buffer go first, so a failed Load leaves no buffer at all.
        waveFile.Close();
        ReleaseBuffer();
        if (!waveFile.Open(path))
            throw CDirectSoundException(5);
        CreateBuffer();
        // Set only once the buffer exists; Fill reads exactly this many bytes.
        bufferSize = waveFile.DataSize();
        return true;
    } catch (const CDirectSoundException& error) {
        error.ShowError();
        return false;
    }
}

void CDirectSound::CreateBuffer()
{
    const auto& format = waveFile.Format();
    if (!directSound || !directSound->HasContext() || !format ||
        PlayableFormat(*format) == AL_NONE || waveFile.DataSize() < MinBufferBytes ||
        waveFile.DataSize() > MaxBufferBytes)
        throw CDirectSoundException(3);
    COpenALScope scope(*directSound);
    if (!scope.Active())
        throw CDirectSoundException(3);
    // Clears any earlier error so the next check reflects alGenBuffers alone.
    alGetError();
    auto created = std::make_unique<SoundBuffer>();
    alGenBuffers(1, &created->buffer);
    if (alGetError() != AL_NO_ERROR)
        throw CDirectSoundException(3);
    alGenSources(1, &created->source);
    if (alGetError() != AL_NO_ERROR) {
        // The new buffer is deleted when no source can be made, and soundBuffer is replaced only
        // once both exist.
        alDeleteBuffers(1, &created->buffer);
        throw CDirectSoundException(3);
    }
    soundBuffer = std::move(created);
}

bool CDirectSound::Fill()
{
    try {
        std::vector<std::uint8_t> block;
        // A data chunk that claims more than the file holds cannot be read;
        // finding that out before allocating keeps a lying header from
        // asking for a quarter of a gigabyte.
        if (bufferSize > waveFile.DataBytesPresent())
            throw CDirectSoundException(7);
        try {
            block.resize(bufferSize);
        } catch (const std::bad_alloc&) {
            throw CDirectSoundException(6);
        }
        std::uint32_t read = 0;
        if (!waveFile.Read(bufferSize, block.data(), read) || read != bufferSize)
            throw CDirectSoundException(7);
        // Rewinding leaves the file ready for the next Fill, which RestoreBuffer calls after
        // reopening the device.
        waveFile.Rewind();

        if (!soundBuffer || !directSound)
            throw CDirectSoundException(8);
        COpenALScope scope(*directSound);
        const auto& format = *waveFile.Format();
        // OpenAL takes whole sample frames only; a trailing partial frame is dropped.
        const std::uint32_t usable = bufferSize - bufferSize % format.blockAlign;
        alGetError();
        // The source is stopped and its buffer detached first because OpenAL refuses new data for
        // a buffer still attached to a source.
        alSourceStop(soundBuffer->source);
        alSourcei(soundBuffer->source, AL_BUFFER, 0);
        // With bufferSize 1001 and blockAlign 4, 1000 bytes are handed over.
        alBufferData(soundBuffer->buffer, PlayableFormat(format), block.data(),
                     static_cast<ALsizei>(usable), static_cast<ALsizei>(format.samplesPerSec));
        alSourcei(soundBuffer->source, AL_BUFFER, static_cast<ALint>(soundBuffer->buffer));
        if (!scope.Active() || alGetError() != AL_NO_ERROR)
            throw CDirectSoundException(8);
        return true;
    } catch (const CDirectSoundException& error) {
        error.ShowError();
        return false;
    }
}

bool CDirectSound::LoadAndFill(const std::filesystem::path& path)
{
    Load(path);
    Fill();
    return true;
}

CDirectSound::Result CDirectSound::RestoreBuffer()
{
    // With no buffer or no output there is nothing to restore, and Play goes on.
    if (!soundBuffer || !directSound)
        return S_OK;
    if (DeviceConnected())
        return S_OK;
    bool restored = false;
    // Up to five attempts, sleeping 10 ms between them but not before the first, so a lost device
    // costs at most about 40 ms of waiting.
    for (int attempt = 0; attempt < RestoreAttempts && !restored; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(RestoreRetryDelay);
        restored = ReopenDevice();
    }
    if (!restored)
        return DSERR_BUFFERLOST;
    // The rebuilt buffer holds no data, so the sound is read and uploaded again.
    Fill();
    return S_OK;
}

bool CDirectSound::ReopenDevice()
{
    // The old buffer belongs to the lost context and is released before the device is reopened.
    ReleaseBuffer();
    if (!directSound->OpenDevice() || !directSound->CreateContext())
        return false;
    try {
        CreateBuffer();
        return true;
    } catch (const CDirectSoundException&) {
        return false;
    }
}

CDirectSound::Result CDirectSound::Play(bool loop)
{
    if (!soundBuffer)
        return E_FAIL;
    if (const Result restored = RestoreBuffer(); restored != S_OK)
        return restored;
    if (!soundBuffer)
        return E_FAIL;
    COpenALScope scope(*directSound);
    alGetError();
    // The loop flag is set on every call, even for a source already playing.
    alSourcei(soundBuffer->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Like a DirectSound buffer, one that already plays just goes on playing.
    ALint state = AL_STOPPED;
    alGetSourcei(soundBuffer->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(soundBuffer->source);
    return scope.Active() && alGetError() == AL_NO_ERROR ? S_OK : DSERR_GENERIC;
}

// With rewind the source stops and returns to the start; without it the source pauses, so the next
// Play resumes where it was.
void CDirectSound::Stop(bool rewind)
{
    if (!soundBuffer || !directSound)
        return;
    COpenALScope scope(*directSound);
    if (rewind) {
        alSourceStop(soundBuffer->source);
        alSourceRewind(soundBuffer->source);
    } else {
        alSourcePause(soundBuffer->source);
    }
}

bool CDirectSound::IsPlaying()
{
    if (!soundBuffer || !directSound)
        return false;
    COpenALScope scope(*directSound);
    ALint state = AL_STOPPED;
    alGetSourcei(soundBuffer->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// The offset is counted in sample frames from the start of the buffer, not in bytes.
std::int32_t CDirectSound::PlayPosition()
{
    if (!soundBuffer || !directSound)
        return 0;
    COpenALScope scope(*directSound);
    ALint offset = 0;
    alGetSourcei(soundBuffer->source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

bool CDirectSound::DeviceConnected() const
{
    return directSound && directSound->Connected();
}

void CDirectSound::ReleaseBuffer()
{
    if (!soundBuffer)
        return;
    // Without a context the OpenAL objects cannot be deleted, and only the wrapper is dropped.
    if (directSound && directSound->HasContext()) {
        COpenALScope scope(*directSound);
        alSourceStop(soundBuffer->source);
        alDeleteSources(1, &soundBuffer->source);
        alDeleteBuffers(1, &soundBuffer->buffer);
    }
    soundBuffer.reset();
}
