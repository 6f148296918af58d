#pragma once

#include <span>

// The program's own numbered texts, the ones a language file may replace.
// Several parts of the program contribute their texts from strings/texts/*.inc.
struct OwnString
{
    int id;
    const char* text;
};

// Every own text, in the order the .inc files list them.
std::span<const OwnString> OwnStringTable();

// The own text of `id`, or nullptr when the program has none.
const char* FindOwnString(int id);
