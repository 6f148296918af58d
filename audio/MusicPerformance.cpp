/*
 * Renders a MIDI segment through FluidSynth and streams the PCM into one OpenAL source. Create
 * builds the settings and synth, and Init sizes the PCM chunk. LoadSoundFont adds instruments, and
 * OpenPort opens a device with a source and four buffers. SetSegment and StartPlayer then set up a
 * player, and repeated Stream calls refill whichever buffers OpenAL has finished and queue them.
 * One mutex guards all of this state. ClosePort takes the lock itself, so the destructor and
 * OpenPort call it before taking theirs.
 */
#include "audio/MusicPerformance.h"

#include <AL/al.h>
#include <fluidsynth.h>

#include <system_error>

namespace {

// 2048 stereo frames are about 46 ms at 44100 Hz; the tail allowance is 44100 / 2048 = 21 chunks.
constexpr int ChunkFrames = 2048;
constexpr int Channels = 2;
// About a second of release tails after the last note of the last repeat.
constexpr int TailChunks = COpenALOutput::MixingRate / ChunkFrames;

} // namespace

// Under the lock the player goes first, then the synth it drives, then the settings the synth was
// made from.
CMusicPerformance::~CMusicPerformance()
{
    ClosePort();
    std::lock_guard guard(lock);
    DeletePlayer();
    if (synth)
        delete_fluid_synth(synth);
    if (settings)
        delete_fluid_settings(settings);
}

// Can be called again: it creates only what is still missing. The settings are set before
// new_fluid_synth because the synth reads them when it is made.
bool CMusicPerformance::Create()
{
    std::lock_guard guard(lock);
    if (!settings)
        settings = new_fluid_settings();
    if (settings && !synth) {
        fluid_settings_setnum(settings, "synth.sample-rate", COpenALOutput::MixingRate);
        // The player advances with the samples we render, not with the wall clock.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        // Every call into the synth is made under our own lock already.
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        synth = new_fluid_synth(settings);
    }
    return synth != nullptr;
}

// Needs a successful Create first. The PCM chunk holds interleaved 16-bit stereo, 2048 * 2 = 4096
// samples.
bool CMusicPerformance::Init()
{
    std::lock_guard guard(lock);
    if (!synth)
        return false;
    pcm.resize(static_cast<std::size_t>(ChunkFrames) * Channels);
    return true;
}

// The name from the settings is used only if it is an existing regular file. fluid_settings_dupstr
// hands over a copy that fluid_free releases.
std::filesystem::path CMusicPerformance::DefaultSoundFont() const
{
    std::lock_guard guard(lock);
    std::error_code error;
    char* named = nullptr;
    if (settings &&
        fluid_settings_dupstr(settings, "synth.default-soundfont", &named) == FLUID_OK && named) {
        std::filesystem::path path(named);
        fluid_free(named);
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return FallbackSoundFont;
}

bool CMusicPerformance::LoadSoundFont(const std::filesystem::path& path)
{
    std::lock_guard guard(lock);
    std::error_code error;
    // FluidSynth reads the file itself; only regular files are handed to it.
    if (!synth || !std::filesystem::is_regular_file(path, error))
        return false;
    // The 1 asks FluidSynth to reassign presets to the channels after loading.
    if (fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED)
        return false;
    ++soundFonts;
    return true;
}

bool CMusicPerformance::HasSoundFont() const
{
    std::lock_guard guard(lock);
    return soundFonts > 0;
}

bool CMusicPerformance::ResetPrograms()
{
    std::lock_guard guard(lock);
    return synth && fluid_synth_program_reset(synth) == FLUID_OK;
}

// Starts from a closed port, then opens the device and context and, with that context current,
// makes one source and the buffers. Each failure undoes the earlier steps and reports which step
// failed. On success every buffer is free for Stream to fill.
CMusicPerformance::PortResult CMusicPerformance::OpenPort(const std::string& deviceName)
{
    ClosePort();
    std::lock_guard guard(lock);
    if (!port.OpenDevice(deviceName))
        return PortResult::CreateFailed;
    if (!port.CreateContext()) {
        port.Close();
        return PortResult::ActivateFailed;
    }
    COpenALScope scope(port);
    // Clears any earlier error so the check below sees only alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (!scope.Active() || alGetError() != AL_NO_ERROR) {
        source = 0;
        port.Close();
        return PortResult::AddFailed;
    }
    alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        source = 0;
        buffers = {};
        port.Close();
        return PortResult::AddFailed;
    }
    freeBuffers.assign(buffers.begin(), buffers.end());
    return PortResult::Ok;
}

// Stops the source and detaches its buffers before deleting the source and the buffers. Once the
// port is closed, Stream finds no source and only reports the tick.
void CMusicPerformance::ClosePort()
{
    std::lock_guard guard(lock);
    if (source) {
        COpenALScope scope(port);
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
        source = 0;
        buffers = {};
        freeBuffers.clear();
    }
    port.Close();
}

// Any current player is discarded, so the new segment plays only after StartPlayer.
void CMusicPerformance::SetSegment(std::vector<std::uint8_t> midi)
{
    std::lock_guard guard(lock);
    DeletePlayer();
    segment = std::move(midi);
}

void CMusicPerformance::ClearSegment()
{
    SetSegment({});
}

// Each call replaces the old player. It sets the loop count and the tempo factor relative to the
// file's own tempo, then plays; any failure deletes the new player. Success bumps generation so
// progress from the old player can be told apart, and refills the tail allowance.
bool CMusicPerformance::StartPlayer(int playCount, double tempoFactor, int startTick)
{
    std::lock_guard guard(lock);
    DeletePlayer();
    if (!synth || segment.empty())
        return false;
    player = new_fluid_player(synth);
    if (!player)
        return false;
    if (fluid_player_add_mem(player, segment.data(), segment.size()) != FLUID_OK) {
        DeletePlayer();
        return false;
    }
    fluid_player_set_loop(player, playCount);
    fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempoFactor);
    if (fluid_player_play(player) != FLUID_OK) {
        DeletePlayer();
        return false;
    }
    // The file is loaded by the player's first callback; a seek asked for
    // now is carried out there.
    if (startTick > 0)
        fluid_player_seek(player, startTick);
    ++generation;
    tailChunks = TailChunks;
    return true;
}

unsigned CMusicPerformance::Generation() const
{
    std::lock_guard guard(lock);
    return generation;
}

// The tick is read before the player is deleted, so StartPlayer can resume from it. Setting the
// source's buffer to 0 unqueues everything, so all four buffers are free again.
int CMusicPerformance::StopPlayer()
{
    std::lock_guard guard(lock);
    const int tick = player ? fluid_player_get_current_tick(player) : 0;
    DeletePlayer();
    if (source) {
        COpenALScope scope(port);
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        freeBuffers.assign(buffers.begin(), buffers.end());
    }
    return tick;
}

// With no player there is nothing to change, and that counts as success.
bool CMusicPerformance::SetTempoFactor(double factor)
{
    std::lock_guard guard(lock);
    return !player ||
           fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, factor) == FLUID_OK;
}

bool CMusicPerformance::SetGain(double gain)
{
    std::lock_guard guard(lock);
    if (!synth)
        return false;
    fluid_synth_set_gain(synth, static_cast<float>(gain));
    return true;
}

// With no player or synth, returns an empty Progress whose generation is 0. With no source, or
// once the player is done and the tail allowance is used up, only the tick is reported and nothing
// is rendered.
CMusicPerformance::Progress CMusicPerformance::Stream()
{
    std::lock_guard guard(lock);
    Progress progress;
    if (!player || !synth)
        return progress;
    progress.generation = generation;
    const bool done = fluid_player_get_status(player) == FLUID_PLAYER_DONE;
    progress.active = !done;
    progress.finished = done;
    if (!source || (done && tailChunks <= 0)) {
        progress.tick = fluid_player_get_current_tick(player);
        return progress;
    }

    COpenALScope scope(port);
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers OpenAL has finished playing are taken back for refilling.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        freeBuffers.push_back(buffer);
    }
    // While the player runs, every free buffer is filled. Once it is done, the post-decrement lets
    // tailChunks chunks more through: from 1, the test sees 1 and renders, then sees 0 and stops.
    while (!freeBuffers.empty() && (!done || tailChunks-- > 0)) {
        // Left samples go to even offsets and right samples to odd ones (step 2), interleaving
        // both into the one chunk.
        fluid_synth_write_s16(synth, ChunkFrames, pcm.data(), 0, Channels, pcm.data(), 1, Channels);
        const ALuint buffer = freeBuffers.back();
        freeBuffers.pop_back();
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     COpenALOutput::MixingRate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // A source that ran dry (the thread was late) starts again once fed.
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(source);
    progress.tick = fluid_player_get_current_tick(player);
    return progress;
}

// Callers hold the lock. Channel -1 silences every channel, so notes held by the stopped player do
// not ring on.
void CMusicPerformance::DeletePlayer()
{
    if (!player)
        return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    if (synth)
        fluid_synth_all_sounds_off(synth, -1);
}
