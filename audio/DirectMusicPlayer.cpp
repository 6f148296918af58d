/*
 * Drives one piece of music from file to sound. Initialize builds the performance, lists the
 * output devices and starts the notification thread; LoadAndPrepare reads and parses a MIDI file,
 * measures it and opens a port; Play, Pause, Stop and PlayFrom start and stop the performance's
 * player from a music-time position. StartSegment fills the Following record and queues start
 * notices, which the notification thread reads and updates, and following, notices and timeText
 * are touched only under noticeLock. Positions are kept in music time at 768 ticks a quarter and
 * converted to the file's own ticks whenever they reach the performance.
 */
#include "audio/DirectMusicPlayer.h"

#include "settings/TextCase.h"

#include "audio/DirectMusicPlayerException.h"
#include "audio/ProgramResources.h"
#include "settings/Paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The synthesiser gain that 0 dB of master volume stands for: FluidSynth's
// default of 0.2 leaves the General MIDI SoundFont too quiet beside the effects.
constexpr double UnityGain = 0.6;
// The segment's tempo is read this far into it, in music time.
constexpr std::int64_t TempoProbeTime = 2000;

// Uppercases byte by byte through std::toupper; casting through unsigned char keeps bytes above
// 127 from being passed as negative values.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Writes the bytes beside `path` and moves them into place, so an existing
// link or file at that name is replaced, never written through.
bool WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> data)
{
    // mkstemp replaces the six X's with a unique suffix and creates the file, so the temporary
    // sits in the target's folder and the later rename stays on one filesystem.
    std::string pattern = path.string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so the loop resumes at the offset reached; an error
    // or a zero-byte write ends it early and leaves written short of the size.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Success needs both a clean close and every byte written; close runs even after a short
    // write, so the descriptor is not left open.
    const bool complete = ::close(fd) == 0 && written == data.size();
    std::error_code error;
    if (complete)
        fs::rename(pattern, path, error);
    // On any failure the temporary is deleted and the target keeps whatever it held before.
    if (!complete || error) {
        fs::remove(pattern, error);
        return false;
    }
    return true;
}

} // namespace

CDirectMusicPlayer::CDirectMusicPlayer(SoundOwnerWindow)
{
    // Without COM there is nothing to initialise before the performance.
    Initialize();
}

// Shutdown joins the notification thread before the extracted resource files are deleted; a file
// that is already gone is passed over through the error code.
CDirectMusicPlayer::~CDirectMusicPlayer()
{
    Shutdown();
    std::error_code error;
    for (int i = 0; i < resourceFileCount; ++i)
        fs::remove(resourceFiles[static_cast<std::size_t>(i)].path, error);
}

void CDirectMusicPlayer::Initialize()
{
    // A second call does nothing; when a step throws, the error is shown and initialized stays
    // false, so the next call starts over.
    if (initialized)
        return;
    try {
        playState = Idle;
        {
            std::lock_guard guard(noticeLock);
            timeText = "00:00";
        }
        portIndex = -1;
        performance = std::make_unique<CMusicPerformance>();
        if (!performance->Create())
            throw CDirectMusicPlayerException(3);
        if (!performance->Init() || !performance->SetGain(UnityGain))
            throw CDirectMusicPlayerException(4);
        EnumeratePorts();
        // An engaged but empty loader folder marks the loader as ready; LoadAndPrepare refuses to
        // run while it is disengaged, as Shutdown leaves it.
        loaderFolder = fs::path();
        // Started last, because StartNotifications needs the performance and the thread calls
        // performance->Stream on every wake.
        StartNotifications();
        initialized = true;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
}

void CDirectMusicPlayer::EnumeratePorts()
{
    // Runs once per player: Shutdown does not clear the list, so a later Initialize keeps the same
    // port indices.
    if (portList.enumerated)
        return;
    const std::string defaultName = COpenALOutput::DefaultDeviceName();
    portList.portCount = 0;
    for (const std::string& name : COpenALOutput::DeviceNames()) {
        // Devices beyond MaxPorts are left out.
        if (portList.portCount == MusicPortList::MaxPorts)
            break;
        // The default port is the index of the device whose name equals the default device name;
        // if none matches, defaultPort keeps the value it had.
        if (name == defaultName)
            portList.defaultPort = portList.portCount;
        portList.ports[static_cast<std::size_t>(portList.portCount++)] = {name, false};
    }
    portList.enumerated = true;
}

void CDirectMusicPlayer::Shutdown()
{
    StopNotifications();
    if (performance) {
        Stop();
        ReleasePort();
        performance->ClearSegment();
    }
    segment.reset();
    collectionLoaded = false;
    performance.reset();
    loaderFolder.reset();
    initialized = false;
    std::lock_guard guard(noticeLock);
    notices.clear();
}

std::filesystem::path CDirectMusicPlayer::ExtractResourceToFile(std::string_view type,
                                                                std::string_view name,
                                                                std::string_view fileName)
{
    // The file always goes into the temporary folder under fileName, and that path is returned
    // whether or not anything was written.
    const fs::path path = TempFolder() / fs::path(fileName);
    // Entries are keyed by type and name joined with a backslash and compared without regard to
    // case, so a resource already written is found again however often it is requested.
    const std::string key = std::string(type) + "\\" + std::string(name);
    for (int i = 0; i < resourceFileCount; ++i) {
        ResourceFile& entry = resourceFiles[static_cast<std::size_t>(i)];
        if (!EqualNoCase(entry.key, key))
            continue;
        // Same resource under the same file name: the file from the earlier call is reused.
        if (EqualNoCase(entry.path.string(), path.string()))
            return path;
        std::error_code error;
        // Same resource under a new name: the existing file is moved instead of rewritten; if the
        // move fails the loop goes on and the resource may be written afresh below.
        fs::rename(entry.path, path, error);
        if (!error) {
            entry.path = path;
            return path;
        }
    }
    // Once MaxResourceFiles entries exist nothing more is written, and the returned path may name
    // no file.
    if (resourceFileCount >= MaxResourceFiles)
        return path;
    // The name is the program's own; one that would leave the folder is not written.
    if (fs::path(fileName).filename() != fs::path(fileName) || fileName.empty())
        return path;
    const auto data = FindResourceData(type, name);
    if (!data || !WriteFileAtomically(path, *data))
        return path;
    // Recording the entry lets later calls find the file and the destructor delete it.
    resourceFiles[static_cast<std::size_t>(resourceFileCount++)] = {key, path, data->size(), *data};
    return path;
}

std::optional<std::span<const std::uint8_t>>
CDirectMusicPlayer::FindResourceData(std::string_view type, std::string_view name)
{
    return FindProgramResource(type, name);
}

bool CDirectMusicPlayer::LoadAndPrepare(const std::filesystem::path& path)
{
    // Needs a successful Initialize; errors after this point are shown in a message box, and the
    // result still reports true.
    if (!initialized || !loaderFolder)
        return false;
    try {
        // Tearing down first means that when reading or parsing fails, the player is left with no
        // segment rather than the previous one.
        Stop();
        ReleasePort();
        segment.reset();
        performance->ClearSegment();
        *loaderFolder = path.parent_path();
        const std::string fileName = path.filename().string();
        // A DirectMusic segment file is no Standard MIDI File; nothing here plays it.
        if (Upper(fileName).find(".SGT") != std::string::npos)
            throw CDirectMusicPlayerException(7);
        auto bytes = CMidiFile::ReadFile(*loaderFolder / fileName);
        // Parse runs only when the read succeeded; either failure ends in the same error as the
        // .SGT case.
        auto summary = bytes ? CMidiFile::Parse(*bytes) : std::nullopt;
        if (!summary)
            throw CDirectMusicPlayerException(7);
        // The raw bytes go to the performance for playback, while the parsed summary stays here
        // for tempo, length and the followed position.
        performance->SetSegment(std::move(*bytes));
        segment = std::move(summary);
        // Measured before the port opens, so the figures are set even if PreparePort then throws.
        MeasureSegment();
        // portIndex stays -1 until SelectPort picks a port, and PreparePort reads -1 as the
        // default port.
        PreparePort(portIndex);
        playState = Loaded;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
    return true;
}

void CDirectMusicPlayer::PreparePort(int index)
{
    if (!performance)
        throw CDirectMusicPlayerException(17);
    // -1 means the default port; any other index is used as given.
    const int chosen = index < 0 ? portList.defaultPort : index;
    if (chosen >= portList.portCount)
        throw CDirectMusicPlayerException(13);
    switch (performance->OpenPort(portList.ports[static_cast<std::size_t>(chosen)].description)) {
    case CMusicPerformance::PortResult::CreateFailed:
        throw CDirectMusicPlayerException(13);
    case CMusicPerformance::PortResult::ActivateFailed:
        throw CDirectMusicPlayerException(14);
    case CMusicPerformance::PortResult::AddFailed:
        throw CDirectMusicPlayerException(15);
    case CMusicPerformance::PortResult::Ok:
        break;
    }
    portList.currentPort = chosen;
    portList.portOpen = true;
    // ReleasePort clears instrumentsDownloaded, so this check runs once after each port opening; a
    // SoundFont already loaded, such as one from LoadInstruments, is kept.
    if (!portList.instrumentsDownloaded) {
        // The General MIDI instruments; the music stays silent without them.
        if (!performance->HasSoundFont())
            performance->LoadSoundFont(performance->DefaultSoundFont());
        portList.instrumentsDownloaded = true;
    }
}

void CDirectMusicPlayer::ReleasePort()
{
    portList.instrumentsDownloaded = false;
    if (performance)
        performance->ClosePort();
    portList.portOpen = false;
    portList.currentPort = -1;
}

void CDirectMusicPlayer::MeasureSegment()
{
    if (!segment) {
        segmentTempo = 0;
        segmentLength = 0;
        segmentSeconds = 0;
        return;
    }
    // The probe point is converted to the file's ticks first: at 480 file ticks a quarter, 2000
    // music ticks become 1250.
    const std::uint32_t tempo =
        segment->TempoAt(static_cast<std::uint64_t>(ToFileTicks(TempoProbeTime)));
    // The tempo is microseconds per quarter note, so 60,000,000 over it gives quarters per minute:
    // 500,000 gives 120.
    segmentTempo = 60'000'000.0 / tempo;
    segmentLength = ToMusicTime(static_cast<std::int64_t>(segment->lengthTicks));
    // The length is cut to whole quarters before timing: 9600 file ticks at 480 a quarter are
    // 15360 music ticks, 20 quarters, which at 120 a minute last 10 seconds.
    segmentSeconds =
        static_cast<double>(segmentLength / MusicTicksPerQuarter) * 60.0 / segmentTempo;
}

void CDirectMusicPlayer::LoadInstruments(const std::filesystem::path& path)
{
    try {
        if (!initialized || !performance)
            throw CDirectMusicPlayerException(1);
        // collectionLoaded set after this makes every later fresh Play reset the performance's
        // programs.
        if (!performance->LoadSoundFont(path.empty() ? performance->DefaultSoundFont() : path))
            throw CDirectMusicPlayerException(9);
        collectionLoaded = true;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
}

void CDirectMusicPlayer::ConnectInstruments()
{
    if (!segment)
        throw CDirectMusicPlayerException(7);
    if (!performance->ResetPrograms())
        throw CDirectMusicPlayerException(8);
}

bool CDirectMusicPlayer::Play(int repeatCount)
{
    if (!initialized || !performance || !segment)
        return false;
    try {
        // Resuming from Pause keeps the repeat count and the start point Pause saved; any other
        // state starts from the beginning with the new count.
        if (playState != Paused) {
            repeats = repeatCount;
            startPoint = 0;
            // Programs are reset only once a SoundFont has come through LoadInstruments.
            if (collectionLoaded)
                ConnectInstruments();
        }
        StartSegment();
        playState = Playing;
        return true;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
        return false;
    }
}

void CDirectMusicPlayer::StartSegment()
{
    // Repeats count the plays after the first; a negative count plays for ever.
    const int playCount = repeats < 0 ? -1 : repeats + 1;
    const std::int64_t startTick = ToFileTicks(startPoint);
    // The performance takes file ticks: a start of 1536 in music time at 480 file ticks a quarter
    // begins at tick 960.
    if (!performance->StartPlayer(playCount, masterTempo, static_cast<int>(startTick)))
        throw CDirectMusicPlayerException(7);
    {
        std::lock_guard guard(noticeLock);
        following = {};
        following.active = true;
        // The generation identifies this start, so Follow ignores progress reported for an earlier
        // one.
        following.generation = performance->Generation();
        following.ticksPerQuarter = segment->ticksPerQuarter;
        following.lengthTicks = static_cast<std::int64_t>(segment->lengthTicks);
        following.beatsPerMeasure = segment->beatsPerMeasure;
        // Seconds per file tick from the tempo at tick 0, divided by the tempo factor: 500,000
        // microseconds at 480 ticks a quarter and factor 1 give about 0.00104 s, factor 2 half
        // that.
        following.secondsPerTick =
            segment->TempoAt(0) / 1e6 / segment->ticksPerQuarter / masterTempo;
        following.playsLeft = playCount;
        following.lastTick = startTick;
        // The notices are queued under the lock and the event is set afterwards, so the woken
        // thread finds them.
        notices.push_back({NoticeType::Segment, SegmentStart});
        notices.push_back({NoticeType::Performance, MusicStarted});
    }
    events.SetFirst();
}

void CDirectMusicPlayer::Pause()
{
    if (!performance)
        return;
    try {
        if (playState == Playing) {
            // StopPlayer returns the file tick reached; kept in music time it becomes the point
            // the next StartSegment resumes from.
            seekPoint = ToMusicTime(performance->StopPlayer());
            startPoint = seekPoint;
            bool wasPlaying = false;
            {
                std::lock_guard guard(noticeLock);
                wasPlaying = following.active;
                following.active = false;
            }
            // MusicStopped is posted only if the segment was still being followed, so a segment
            // that had already ended does not report stopping twice.
            if (wasPlaying)
                PostNotice({NoticeType::Performance, MusicStopped});
            playState = Paused;
        } else if (playState == Paused) {
            // Calling Pause while paused resumes from the saved point.
            StartSegment();
            playState = Playing;
        }
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
}

void CDirectMusicPlayer::Stop()
{
    if (!performance)
        return;
    performance->StopPlayer();
    bool aborted = false;
    {
        // A segment that has already ended is not aborted again.
        std::lock_guard guard(noticeLock);
        aborted = following.active;
        following.active = false;
        if (aborted) {
            notices.push_back({NoticeType::Segment, SegmentAbort});
            notices.push_back({NoticeType::Performance, MusicStopped});
        }
        // A paused player keeps its shown time; any other state shows 00:00 again.
        if (playState != Paused)
            timeText = "00:00";
    }
    // The thread is woken only when notices were queued.
    if (aborted)
        events.SetFirst();
    playState = Stopped;
}

void CDirectMusicPlayer::PlayFrom(std::int64_t musicTime)
{
    if (!initialized || !performance || !segment)
        return;
    try {
        performance->StopPlayer();
        // Negative times start at the beginning; the repeat count of the last Play is kept.
        startPoint = std::max<std::int64_t>(0, musicTime);
        StartSegment();
        playState = Playing;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
}

bool CDirectMusicPlayer::SetMasterTempo(float factor)
{
    // The negated range test also refuses a NaN factor.
    if (!initialized || !performance || !(factor >= MinTempoFactor && factor <= MaxTempoFactor))
        return false;
    if (!performance->SetTempoFactor(factor))
        return false;
    // Stored only once the performance accepted it; StartSegment uses it to time the followed
    // segment.
    masterTempo = factor;
    return true;
}

void CDirectMusicPlayer::GetTempoRange(float& minimum, float& maximum)
{
    minimum = MinTempoFactor;
    maximum = MaxTempoFactor;
}

bool CDirectMusicPlayer::SetVolume(int percent)
{
    if (!initialized || !performance)
        return false;
    try {
        // Maps percent to hundredths of a decibel, 42 per percent from -3000 at 0: 100 gives 1200,
        // and only percents from -404 to 119 stay within the master volume range.
        const long long volume = static_cast<long long>(percent) * 42 - 3000;
        if (volume < MinMasterVolume || volume > MaxMasterVolume)
            throw CDirectMusicPlayerException(10);
        // Hundredths of a decibel become an amplitude scaled so 0 stands for UnityGain: 1200 gives
        // 0.6 times 10 to the 0.6, about 2.39, and percent 0 gives about 0.019.
        const double gain = UnityGain * std::pow(10.0, static_cast<double>(volume) / 2000.0);
        if (!performance->SetGain(gain))
            throw CDirectMusicPlayerException(10);
        return true;
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
        return false;
    }
}

void CDirectMusicPlayer::SelectPort(int index)
{
    if (!initialized || !performance)
        return;
    try {
        // Playback is stopped and the port closed even when the index then proves invalid.
        Stop();
        ReleasePort();
        // -1 is accepted and selects the default port.
        if (index < -1 || index >= portList.portCount)
            throw CDirectMusicPlayerException(13);
        // Remembered so later LoadAndPrepare calls reopen the same port.
        portIndex = index;
        PreparePort(portIndex);
    } catch (const CDirectMusicPlayerException& error) {
        error.ShowError();
    }
}

int CDirectMusicPlayer::FindPortByName(std::string_view name) const
{
    for (int i = 0; i < portList.portCount; ++i) {
        if (MusicPortList::DisplayName(portList.ports[static_cast<std::size_t>(i)]) == name)
            return i;
    }
    // -1 for no match, which SelectPort accepts as the default port.
    return -1;
}

std::string CDirectMusicPlayer::TimeText() const
{
    // Locked because the notification thread rewrites the text as playback advances.
    std::lock_guard guard(noticeLock);
    return timeText;
}

std::int64_t CDirectMusicPlayer::ToMusicTime(std::int64_t fileTicks) const
{
    if (!segment || segment->ticksPerQuarter == 0)
        return 0;
    // Returns 0 with no segment or a zero resolution; at 480 file ticks a quarter, 480 becomes
    // 768.
    return fileTicks * MusicTicksPerQuarter / segment->ticksPerQuarter;
}

std::int64_t CDirectMusicPlayer::ToFileTicks(std::int64_t musicTime) const
{
    if (!segment)
        return 0;
    // The inverse of ToMusicTime, truncating toward zero: 1000 music ticks at 480 file ticks a
    // quarter give 625.
    return musicTime * segment->ticksPerQuarter / MusicTicksPerQuarter;
}
