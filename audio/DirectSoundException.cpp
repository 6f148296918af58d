/*
 * Turns a sound-effect error code into one of thirteen fixed texts and shows it in an error
 * message box. The constructor folds any code outside 0 to MessageCount - 1 into UnknownError, so
 * Message can index the table with no further check.
 */
#include "audio/DirectSoundException.h"

#include "settings/MessageBox.h"

namespace {

const std::array<std::string, CDirectSoundException::MessageCount> messages = {
    "CDirectSound: Operation completed successfully.",
    "CDirectSound: DirectSoundCreate failed.",
    "CDirectSound: SetCooperativeLevel failed.",
    "CDirectSound: CreateSoundBuffer failed.",
    "CDirectSound: SetFormat failed.",
    "CDirectSound: Bad wave file or file not found.",
    "CDirectSound: Out of memory reading wave data.",
    "CDirectSound: WaveRead failed.",
    "CDirectSound: Buffer Lock failed.",
    "CDirectSound: Failed to play buffer",
    "CDirectSound: GetStatus for buffer failed.",
    "CDirectSound: NULL pointer detected! The current operation will be aborted.",
    "CDirectSound: Unknown error!",
};

} // namespace

// Codes below 0 or from 13 up become 12; for example, -1 and 40 both read "Unknown error!".
CDirectSoundException::CDirectSoundException(int code)
    : code(code >= 0 && code < MessageCount ? code : UnknownError)
{}

const std::string& CDirectSoundException::Message() const
{
    // The constructor has already kept code within 0-12, so this index stays inside the table.
    return messages[static_cast<std::size_t>(code)];
}

void CDirectSoundException::ShowError() const
{
    // Like the framework's message box, the caption is the program's name.
    ShowMessageBox(Message(), "Discora 2001", MB_OK | MB_ICONERROR);
}
