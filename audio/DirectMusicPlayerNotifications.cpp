// The notification thread of the music player: it feeds the output stream,
// follows the playing segment and passes the notices to the hooks.
#include "audio/DirectMusicPlayer.h"

#include "audio/DirectMusicPlayerException.h"

#include <algorithm>
#include <cstdio>

namespace {

// How often the notification thread wakes to feed the stream when no
// notification event arrives; four 2048-frame buffers last 186 ms.
constexpr auto StreamPeriod = std::chrono::milliseconds(20);

} // namespace

void CDirectMusicPlayer::StartNotifications()
{
    if (!performance)
        throw CDirectMusicPlayerException(17);
    if (notificationThread.joinable())
        return;
    notificationThread = std::thread(&CDirectMusicPlayer::NotificationThread, this);
}

void CDirectMusicPlayer::StopNotifications()
{
    if (!notificationThread.joinable())
        return;
    // The thread wakes at least every StreamPeriod, so joining never waits long.
    events.SetSecond();
    notificationThread.join();
}

void CDirectMusicPlayer::PostNotice(Notice notice)
{
    {
        std::lock_guard guard(noticeLock);
        notices.push_back(notice);
    }
    events.SetFirst();
}

void CDirectMusicPlayer::NotificationThread()
{
    while (events.Wait(StreamPeriod) != CAutoResetEventPair::Signalled::Second) {
        Follow(performance->Stream());
        std::deque<Notice> waiting;
        {
            std::lock_guard guard(noticeLock);
            waiting.swap(notices);
        }
        // Hooks run without the lock, so they may call back into the player's getters.
        for (const Notice& notice : waiting)
            Dispatch(notice);
    }
}

void CDirectMusicPlayer::Follow(const CMusicPerformance::Progress& progress)
{
    std::lock_guard guard(noticeLock);
    Following& f = following;
    if (!f.active || progress.generation != f.generation || f.ticksPerQuarter == 0)
        return;
    // FluidSynth lets the player run on for a while after the last repeat
    // so that notes can ring out; the segment ends at its length all the same.
    const std::int64_t tick = std::min<std::int64_t>(progress.tick, f.lengthTicks);
    if (tick < f.lastTick) {
        notices.push_back({NoticeType::Segment, SegmentLoop});
        if (f.playsLeft > 0)
            --f.playsLeft;
        f.lastBeat = -1;
        f.almostEndSent = false;
    }
    const bool lastPlay = f.playsLeft == 1;
    if (const std::int64_t beat = tick / f.ticksPerQuarter;
        beat != f.lastBeat && tick < f.lengthTicks) {
        f.lastBeat = beat;
        notices.push_back({NoticeType::Value, 0,
                           static_cast<std::uint32_t>(beat % std::max(1, f.beatsPerMeasure))});
    }
    if (lastPlay && !f.almostEndSent && f.lengthTicks - tick <= f.ticksPerQuarter) {
        f.almostEndSent = true;
        notices.push_back({NoticeType::Segment, SegmentAlmostEnd});
    }
    if ((lastPlay && tick >= f.lengthTicks) || progress.finished) {
        f.active = false;
        notices.push_back({NoticeType::Segment, SegmentEnd});
        notices.push_back({NoticeType::Performance, MusicStopped});
    }
    f.lastTick = tick;
    const auto seconds = static_cast<long long>(static_cast<double>(tick) * f.secondsPerTick);
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60 % 100, seconds % 60);
    timeText = text;
}

void CDirectMusicPlayer::Dispatch(const Notice& notice)
{
    switch (notice.type) {
    case NoticeType::Segment:
        switch (notice.option) {
        case SegmentStart:
            OnSegmentStart();
            break;
        case SegmentEnd:
            OnSegmentEnd();
            break;
        case SegmentAlmostEnd:
            OnSegmentAlmostEnd();
            break;
        case SegmentLoop:
            OnSegmentLoop();
            break;
        case SegmentAbort:
            OnSegmentAbort();
            break;
        }
        break;
    case NoticeType::Performance:
        if (notice.option == MusicStarted)
            OnMusicStarted();
        else if (notice.option == MusicStopped)
            OnMusicStopped();
        break;
    case NoticeType::Other:
        OnOtherNotification();
        break;
    case NoticeType::Value:
        OnNotificationValue(notice.value);
        break;
    }
}
