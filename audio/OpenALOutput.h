#pragma once

#include <string>
#include <vector>

// OpenAL's own tags of its opaque types (alc.h).
typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

// One OpenAL output device with its context. Several of them may live at
// once (each sound effect has its own, the music has one); AL calls are made
// inside a COpenALScope, which makes the context current for the calling
// thread only, so threads never disturb each other's current context.
class COpenALOutput
{
public:
    static constexpr int MixingRate = 44100;

    COpenALOutput() = default;
    ~COpenALOutput();
    COpenALOutput(const COpenALOutput&) = delete;
    COpenALOutput& operator=(const COpenALOutput&) = delete;

    // Opens the named device, or the default one for an empty name.
    bool OpenDevice(const std::string& name = {});
    // Creates the context mixing at MixingRate.
    bool CreateContext();
    void Close();

    bool HasContext() const { return context != nullptr; }
    // False once the device has gone away (ALC_EXT_disconnect).
    bool Connected() const;
    const std::string& DeviceName() const { return deviceName; }
    ALCcontext* Context() const { return context; }

    // The names of the output devices and the default one's name.
    static std::vector<std::string> DeviceNames();
    static std::string DefaultDeviceName();

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
};

// Makes a context current for this thread while it lives.
class COpenALScope
{
public:
    explicit COpenALScope(const COpenALOutput& output);
    ~COpenALScope();
    COpenALScope(const COpenALScope&) = delete;
    COpenALScope& operator=(const COpenALScope&) = delete;

    bool Active() const { return active; }

private:
    ALCcontext* previous;
    bool active;
};
