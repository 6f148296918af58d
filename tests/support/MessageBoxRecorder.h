#pragma once

#include "settings/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

// Answers every message box while it lives and keeps what was shown, so a
// test never blocks on a modal window and can check the texts.
class MessageBoxRecorder
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        unsigned flags;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers to give, in order; when they run out, the first button is taken.
    void QueueAnswer(int answer) { answers.push_back(answer); }
    const std::vector<Shown>& Messages() const { return shown; }
    std::vector<std::string> Texts() const;
    void Clear() { shown.clear(); }

private:
    std::vector<Shown> shown;
    std::deque<int> answers;
    MessageBoxHandler previous;
};
