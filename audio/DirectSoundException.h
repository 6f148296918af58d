#pragma once

#include <array>
#include <string>

// The error of a sound-effect operation: a code 0-12 indexing a fixed table of
// texts. Codes outside the table become 12 ("Unknown error!").
class CDirectSoundException
{
public:
    static constexpr int MessageCount = 13;
    static constexpr int UnknownError = 12;

    explicit CDirectSoundException(int code);

    int Code() const { return code; }
    const std::string& Message() const;
    // Puts the message into a message box with the error icon.
    void ShowError() const;

private:
    int code;
};
