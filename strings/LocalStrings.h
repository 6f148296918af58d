#pragma once

#include <string>

class CLanguageModule;

// The longest text a numbered string gives; longer ones are cut here.
constexpr size_t MaxLocalStringCharacters = 511;

// The numbered text `id` in UTF-8: from the language file when it has a
// non-empty text for it, else the program's own, else empty.
std::string LoadLocalString(int id);
std::string LoadLocalString(int id, const CLanguageModule& language);
// The numbered text `id` with every "%d" replaced by `value`.
std::string LoadLocalString(int id, int value);
