/*
 * Builds a port's display name, marking ports of the legacy driver.
 */
#include "audio/MusicPortList.h"

std::string MusicPortList::DisplayName(const MusicPortCaps& caps)
{
    return caps.legacyDriver ? caps.description + " - [Legacy]" : caps.description;
}
