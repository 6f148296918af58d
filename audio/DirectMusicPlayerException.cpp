/*
 * Turns a music-player error code into its text and shows that text in an error message box.
 */
#include "audio/DirectMusicPlayerException.h"

#include "settings/MessageBox.h"

#include <array>
#include <cstdio>

namespace {

// Indexed directly by the error code, so an entry's position is what its code shows; the array's
// size is MessageCount, which ties the table to the header's count.
const std::array<const char*, CDirectMusicPlayerException::MessageCount> messages = {
    "Internal error: %s",
    "Fatal error: DirectMusicPlayer has not been initialized.",
    "Fatal error: CoInitialize failed.",
    "Fatal error: Performance not created.",
    "Fatal error: Performance not initialized.",
    "Fatal error: Port not initialized.",
    "Fatal error: MusicLoader not created.",
    "Error: Segment not loaded.",
    "Error: Connect to DLS falied.",
    "Error: DLS not loaded.",
    "Error: Cannot set volume. The value is out of range or volume adjustment is not supported "
    "by the device.",
    "Error: Unable to allocate memory for port caps structure.",
    "Error: Enumeration of ports failed.",
    "Error: Unable to create the requested DirectMusic port.",
    "Error: Failed to activate the port.",
    "Error: Unable to add the requested port to the performance.",
    "Error: Unable to add the requested DirectMusic port to the performance.",
    "Error: Invalid pointer detected. The operation was aborted!",
};

} // namespace

std::string CDirectMusicPlayerException::Message() const
{
    // Codes 0 to MessageCount - 1 return their entry as it stands; any other, negative included,
    // gets a generic text with the number, so 42 reports Errorcode 42.
    if (code >= 0 && code < MessageCount)
        return messages[static_cast<std::size_t>(code)];
    // 96 characters hold the generic text with any int value; snprintf would cut a longer one.
    char text[96];
    std::snprintf(text, sizeof text,
                  "Fatal error: Errorcode %d was reported. No description is available!", code);
    return text;
}

void CDirectMusicPlayerException::ShowError() const
{
    // Like the framework's message box, the caption is the program's name.
    ShowMessageBox(Message(), "Discora 2001", MB_OK | MB_ICONERROR);
}
