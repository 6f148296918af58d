/*
 * Wraps one OpenAL device and its context. OpenDevice must come before CreateContext, and Close
 * undoes both at any time. COpenALScope makes a context current for the calling thread only and
 * puts back the previous one when it ends. The static functions list devices without opening any.
 */
#include "audio/OpenALOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

COpenALOutput::~COpenALOutput()
{
    Close();
}

bool COpenALOutput::OpenDevice(const std::string& name)
{
    Close();
    // An empty name passes nullptr, which opens the default device.
    device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device)
        return false;
    const ALCchar* opened = nullptr;
    // The full device name from the enumerate-all extension is preferred, with the basic specifier
    // as a fallback.
    if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT"))
        opened = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (!opened)
        opened = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = opened ? opened : "";
    return true;
}

bool COpenALOutput::CreateContext()
{
    if (!device)
        return false;
    // The attribute list is pairs of key and value, ended by 0.
    const ALCint attributes[] = {ALC_FREQUENCY, MixingRate, 0};
    context = alcCreateContext(device, attributes);
    return context != nullptr;
}

void COpenALOutput::Close()
{
    if (context) {
        // The context is cleared from this thread and from the process before it is destroyed,
        // because OpenAL refuses to destroy a context that is current.
        if (alcGetThreadContext() == context)
            alcSetThreadContext(nullptr);
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
    deviceName.clear();
}

bool COpenALOutput::Connected() const
{
    if (!device)
        return false;
    // Without the extension a lost device cannot be detected, so an open device counts as
    // connected.
    if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect"))
        return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

std::vector<std::string> COpenALOutput::DeviceNames()
{
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* list =
        alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    // Each step moves past the name just copied and its NUL: "A\0BB\0\0" gives A and BB.
    std::vector<std::string> names;
    // A list of NUL-terminated names ending with an empty one.
    for (const ALCchar* name = list; name && *name; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

std::string COpenALOutput::DefaultDeviceName()
{
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER
                                                    : ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Keeps the thread's previous context. The scope is active only if the output has a context and
// setting it succeeded, and only an active scope restores the previous context.
COpenALScope::COpenALScope(const COpenALOutput& output)
    : previous(alcGetThreadContext()),
      active(output.Context() != nullptr && alcSetThreadContext(output.Context()) == ALC_TRUE)
{}

COpenALScope::~COpenALScope()
{
    if (active)
        alcSetThreadContext(previous);
}
