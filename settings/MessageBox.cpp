/*
 * Routes every message box to one replaceable handler guarded by a mutex, and falls back to
 * standard error when no handler is set.
 */
#include "settings/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex handlerMutex;
MessageBoxHandler installedHandler;

// Without a window nobody can answer: take the first button of the box.
int AnswerOnStandardError(const std::string& text, const std::string& caption, unsigned flags)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Icon bits are masked off. Yes/no boxes answer IDYES; every other box, MB_OKCANCEL included,
    // answers IDOK.
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

} // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // The handler is copied under the lock and called after the lock is released, so a handler
        // may show another box or replace itself without deadlocking.
        handler = installedHandler;
    }
    return handler ? handler(text, caption, flags) : AnswerOnStandardError(text, caption, flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    MessageBoxHandler previous = std::move(installedHandler);
    installedHandler = std::move(handler);
    return previous;
}
