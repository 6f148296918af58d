/*
 * Replaces the program's message box handler for the recorder's lifetime. Each box is logged with
 * its text, caption and flags, then answered with the next queued answer. When no answer is left,
 * the handler returns IDYES for yes/no and yes/no/cancel boxes and IDOK for any other. The
 * destructor puts the previous handler back.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
{
    previous = SetMessageBoxHandler(
        [this](const std::string& text, const std::string& caption, unsigned flags) {
            shown.push_back({text, caption, flags});
            if (!answers.empty()) {
                int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            unsigned type = flags & MB_TYPEMASK;
            return (type == MB_YESNO || type == MB_YESNOCANCEL) ? IDYES : IDOK;
        });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxHandler(std::move(previous));
}

std::vector<std::string> MessageBoxRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const Shown& message : shown)
        texts.push_back(message.text);
    return texts;
}
