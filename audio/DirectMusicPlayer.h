#pragma once

#include "audio/AutoResetEventPair.h"
#include "audio/DirectSound.h"
#include "audio/MidiFile.h"
#include "audio/MusicPerformance.h"
#include "audio/MusicPortList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

// Plays one piece of music: a Standard MIDI File rendered by FluidSynth and
// streamed to an OpenAL output device (the "port"). The notification thread
// feeds the stream and passes segment and performance notices to the hooks,
// which do nothing here and exist for derived players. A derived player that
// overrides hooks calls Shutdown in its own destructor, so no hook runs while
// it is being destroyed.
class CDirectMusicPlayer
{
public:
    enum PlayState
    {
        Idle = 0,
        Paused = 1,
        Stopped = 2,
        Playing = 3,
        Loaded = 4
    };

    // Music time runs at 768 ticks to the quarter note.
    static constexpr int MusicTicksPerQuarter = 768;
    static constexpr int MaxResourceFiles = 100;
    static constexpr float MinTempoFactor = 0.01f;
    static constexpr float MaxTempoFactor = 100.0f;
    // The performance's master volume, in hundredths of a decibel.
    static constexpr int MinMasterVolume = -20000;
    static constexpr int MaxMasterVolume = 2000;

    explicit CDirectMusicPlayer(SoundOwnerWindow owner = nullptr);
    virtual ~CDirectMusicPlayer();
    CDirectMusicPlayer(const CDirectMusicPlayer&) = delete;
    CDirectMusicPlayer& operator=(const CDirectMusicPlayer&) = delete;

    virtual void OnSegmentStart() {}
    virtual void OnMusicStopped() {}
    virtual void OnMusicStarted() {}
    virtual void OnSegmentLoop() {}
    virtual void OnSegmentEnd() {}
    virtual void OnNotificationValue(std::uint32_t) {}
    virtual void OnOtherNotification() {}
    virtual void OnSegmentAlmostEnd() {}
    virtual void OnSegmentAbort() {}
    virtual void StopNotifications();
    virtual void StartNotifications();
    virtual void Initialize();
    virtual void Shutdown();
    virtual void ConnectInstruments();
    // Loads a SoundFont, the General MIDI one for an empty path.
    virtual void LoadInstruments(const std::filesystem::path& path = {});
    virtual void MeasureSegment();

    std::filesystem::path ExtractResourceToFile(std::string_view type, std::string_view name,
                                                std::string_view fileName);
    bool LoadAndPrepare(const std::filesystem::path& path);
    bool Play(int repeats);
    void Pause();
    void Stop();
    void PlayFrom(std::int64_t musicTime);
    bool SetMasterTempo(float factor);
    static void GetTempoRange(float& minimum, float& maximum);
    bool SetVolume(int percent);
    void SelectPort(int index);
    int FindPortByName(std::string_view name) const;

    PlayState State() const { return playState.load(); }
    bool IsInitialized() const { return initialized; }
    std::string TimeText() const;
    double SegmentTempo() const { return segmentTempo; }
    std::int64_t SegmentLength() const { return segmentLength; }
    double SegmentSeconds() const { return segmentSeconds; }
    const MusicPortList& Ports() const { return portList; }

protected:
    // The program's own resource of a type and name; a derived player may
    // offer others.
    virtual std::optional<std::span<const std::uint8_t>> FindResourceData(std::string_view type,
                                                                          std::string_view name);

private:
    // The notification types registered with the performance, in order.
    enum class NoticeType
    {
        Segment,
        Performance,
        Other,
        Value
    };
    // The options of segment and performance notices.
    enum SegmentOption
    {
        SegmentStart = 0,
        SegmentEnd = 1,
        SegmentAlmostEnd = 2,
        SegmentLoop = 3,
        SegmentAbort = 4
    };
    enum PerformanceOption
    {
        MusicStarted = 0,
        MusicStopped = 1
    };
    struct Notice
    {
        NoticeType type;
        int option;
        std::uint32_t value = 0;
    };
    struct ResourceFile
    {
        std::string key;
        std::filesystem::path path;
        std::size_t size = 0;
        std::span<const std::uint8_t> data;
    };

    void EnumeratePorts();
    void PreparePort(int index);
    void ReleasePort();
    void StartSegment();
    void PostNotice(Notice notice);
    void NotificationThread();
    void Follow(const CMusicPerformance::Progress& progress);
    void Dispatch(const Notice& notice);
    std::int64_t ToMusicTime(std::int64_t fileTicks) const;
    std::int64_t ToFileTicks(std::int64_t musicTime) const;

    MusicPortList portList;
    std::optional<std::filesystem::path> loaderFolder; // the loader and its search folder
    bool collectionLoaded = false;
    std::unique_ptr<CMusicPerformance> performance;
    std::optional<MidiSummary> segment;
    CAutoResetEventPair events; // first: notification, second: quit
    std::thread notificationThread;
    mutable std::mutex noticeLock;
    std::deque<Notice> notices;
    std::string timeText = "00:00";
    std::atomic<PlayState> playState{Idle};
    int repeats = 0;
    float masterTempo = 1.0f;
    int portIndex = -1;
    double segmentTempo = 0;
    std::int64_t segmentLength = 0;
    double segmentSeconds = 0;
    std::int64_t startPoint = 0;
    std::int64_t seekPoint = 0;
    std::array<ResourceFile, MaxResourceFiles> resourceFiles;
    int resourceFileCount = 0;
    bool initialized = false;
    // How the notification thread follows the playing segment (under noticeLock).
    struct Following
    {
        bool active = false;
        unsigned generation = 0;
        int ticksPerQuarter = 0;
        std::int64_t lengthTicks = 0;
        int beatsPerMeasure = 4;
        double secondsPerTick = 0;
        int playsLeft = 0; // negative: for ever
        bool almostEndSent = false;
        std::int64_t lastTick = 0;
        std::int64_t lastBeat = -1;
    };
    Following following;
};
