/*
 * Resolves a numbered text by trying the language file first and the program's own table second,
 * cut to at most 511 characters. It can also put a number in place of every "%d".
 */
#include "strings/LocalStrings.h"

#include "strings/LanguageModule.h"
#include "strings/OwnStrings.h"

#include <string_view>

namespace {

// Cuts after `limit` characters, never inside one.
std::string CutToCharacters(std::string_view text, size_t limit)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only bytes that are not UTF-8 continuation bytes start a character. With limit 2, "aé"
        // followed by "b" is cut before "b", after three bytes.
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == limit)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

} // namespace

std::string LoadLocalString(int id)
{
    return LoadLocalString(id, ProgramLanguageModule());
}

std::string LoadLocalString(int id, const CLanguageModule& language)
{
    if (const std::optional<std::string_view> translated = language.Find(id);
        translated && !translated->empty())
        return CutToCharacters(*translated, MaxLocalStringCharacters);
    if (const char* own = FindOwnString(id))
        return CutToCharacters(own, MaxLocalStringCharacters);
    return {};
}

std::string LoadLocalString(int id, int value)
{
    std::string text = LoadLocalString(id);
    const std::string number = std::to_string(value);
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at)) {
        text.replace(at, 2, number);
        // Searching resumes after the inserted number, so "%d of %d" with 3 gives "3 of 3".
        at += number.size();
    }
    return text;
}
