#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A language file: the translation of the numbered texts for one language,
// found in the data folder under the name the language table gives it.
struct LanguageEntry
{
    uint16_t primaryLanguage;
    const char* fileName;
};

// Chooses the user's language and holds the texts of its language file, if
// there is one. The program has one (ProgramLanguageModule); tests make their own.
class CLanguageModule
{
public:
    // Picks the language from the user's locale and loads its file.
    CLanguageModule();
    // Loads the file of the given Windows language identifier.
    explicit CLanguageModule(uint16_t languageId);

    // Runs the table search for `languageId` and loads the file it names;
    // returns whether the identifier has an entry. Without a readable file no
    // texts are held, so every text is the program's own.
    bool SelectLanguage(uint16_t languageId);

    uint16_t LanguageId() const { return languageId; }
    bool IsLoaded() const { return loaded; }
    const std::filesystem::path& LoadedFile() const { return loadedFile; }

    // The ISO 639 code of the chosen language ("de"): the help book and the
    // toolkit's own texts follow it. "en" when there is no code for it.
    std::string_view LanguageCode() const { return LanguageCodeFor(languageId); }
    static std::string_view LanguageCodeFor(uint16_t languageId);

    // The text of `id` in the loaded file; nothing when the file lacks it.
    std::optional<std::string_view> Find(int id) const;

    // The 42 entries in search order.
    static std::span<const LanguageEntry> LanguageTable();
    // The file of the first entry whose number is the identifier's primary
    // language (its low 10 bits), or nullptr.
    static const char* FileNameFor(uint16_t languageId);
    // "de_DE.UTF-8" -> 0x0407; English for "C", "POSIX" and an empty locale,
    // 0 (neutral, in no entry) for a language Windows has no number for.
    static uint16_t LanguageIdFromLocale(std::string_view locale);
    // From LANGUAGE, LC_ALL, LC_MESSAGES and LANG, the first one set.
    static uint16_t UserLanguageId();
    // Reads `number<TAB>text` lines with the escapes \n, \t, \r and \\;
    // '#' starts a comment line; malformed lines are skipped.
    static std::map<int, std::string> ParseLanguageText(std::string_view text);

private:
    uint16_t languageId = 0;
    bool loaded = false;
    std::filesystem::path loadedFile;
    std::map<int, std::string> texts;
};

// The program-wide language module, made on first use from the user's locale.
CLanguageModule& ProgramLanguageModule();
