#pragma once

#include <string>

// The error of a music-player operation: a code indexing a fixed table of 18
// texts. A code outside the table is shown with a generic text naming it.
class CDirectMusicPlayerException
{
public:
    static constexpr int MessageCount = 18;

    explicit CDirectMusicPlayerException(int code) : code(code) {}

    int Code() const { return code; }
    // The text shown for the code; code 0 keeps its placeholder unformatted.
    std::string Message() const;
    // Puts the message into a message box with the error icon.
    void ShowError() const;

private:
    int code;
};
