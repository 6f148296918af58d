/*
 * Picks a language file for the user's locale and holds its numbered texts. The locale's language
 * code becomes a Windows language identifier, and its low 10 bits pick the first matching entry in
 * the language table. The named file is looked up in the data folder without regard to case, read
 * if it is at most 1 MiB, and parsed into a map from text number to UTF-8 text. Malformed lines
 * are dropped one by one, and the rest of the file is still used.
 */
#include "strings/LanguageModule.h"

#include "settings/Paths.h"
#include "strings/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

constexpr uint16_t LangEnglish = 0x09;
constexpr uint16_t SublangDefault = 0x01;

// Searched in order by find_if, so 0x1A, which is listed for both CROATIAN.lng and SERBIAN.lng,
// always gives the first.
constexpr std::array<LanguageEntry, 42> kLanguageTable{{
    {0x36, "AFRIKAANS.lng"},  {0x1C, "ALBANIAN.lng"},   {0x01, "ARABIC.lng"},
    {0x2D, "BASQUE.lng"},     {0x23, "BELARUSIAN.lng"}, {0x02, "BULGARIAN.lng"},
    {0x03, "CATALAN.lng"},    {0x04, "CHINESE.lng"},    {0x1A, "CROATIAN.lng"},
    {0x05, "CZECH.lng"},      {0x06, "DANISH.lng"},     {0x13, "DUTCH.lng"},
    {0x25, "ESTONIAN.lng"},   {0x38, "FAEROESE.lng"},   {0x29, "FARSI.lng"},
    {0x0B, "FINNISH.lng"},    {0x0C, "FRENCH.lng"},     {0x07, "GERMAN.lng"},
    {0x08, "GREEK.lng"},      {0x0D, "HEBREW.lng"},     {0x0E, "HUNGARIAN.lng"},
    {0x0F, "ICELANDIC.lng"},  {0x21, "INDONESIAN.lng"}, {0x10, "ITALIAN.lng"},
    {0x11, "JAPANESE.lng"},   {0x12, "KOREAN.lng"},     {0x26, "LATVIAN.lng"},
    {0x27, "LITHUANIAN.lng"}, {0x14, "NOREWEGIAN.lng"}, {0x15, "POLISH.lng"},
    {0x16, "PORTUGUESE.lng"}, {0x18, "ROMANIAN.lng"},   {0x19, "RUSSIAN.lng"},
    {0x1A, "SERBIAN.lng"},    {0x1B, "SLOVAK.lng"},     {0x24, "SLOVENIAN.lng"},
    {0x0A, "SPANISH.lng"},    {0x1D, "SWEDISH.lng"},    {0x1E, "THAI.lng"},
    {0x1F, "TURKISH.lng"},    {0x22, "UKRAINIAN.lng"},  {0x2A, "VIETNAMESE.lng"},
}};

// ISO 639 codes of a locale name to Windows primary-language numbers.
struct LocaleLanguage
{
    std::string_view code;
    uint16_t primaryLanguage;
};
// Several codes share a number ("hr", "sr" and "bs"; "nb", "nn" and "no"). Some numbers here have
// no language-table entry, so their identifier selects no file.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"af", 0x36}, {"sq", 0x1C}, {"ar", 0x01}, {"eu", 0x2D}, {"be", 0x23}, {"bg", 0x02},
    {"ca", 0x03}, {"zh", 0x04}, {"hr", 0x1A}, {"sr", 0x1A}, {"bs", 0x1A}, {"cs", 0x05},
    {"da", 0x06}, {"nl", 0x13}, {"en", 0x09}, {"et", 0x25}, {"fo", 0x38}, {"fa", 0x29},
    {"fi", 0x0B}, {"fr", 0x0C}, {"de", 0x07}, {"el", 0x08}, {"he", 0x0D}, {"iw", 0x0D},
    {"hu", 0x0E}, {"is", 0x0F}, {"id", 0x21}, {"in", 0x21}, {"it", 0x10}, {"ja", 0x11},
    {"ko", 0x12}, {"lv", 0x26}, {"lt", 0x27}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14},
    {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"sk", 0x1B}, {"sl", 0x24},
    {"es", 0x0A}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"vi", 0x2A},
    {"hy", 0x2B}, {"mk", 0x2F}, {"ka", 0x37}, {"hi", 0x39}, {"ms", 0x3E}, {"kk", 0x3F},
    {"sw", 0x41}, {"uz", 0x43}, {"tt", 0x44}, {"bn", 0x45}, {"pa", 0x46}, {"gu", 0x47},
    {"ta", 0x49}, {"te", 0x4A}, {"kn", 0x4B}, {"mr", 0x4E}, {"gl", 0x56}, {"ga", 0x3C},
};

// A language file is a short list of texts; anything larger is not one.
constexpr std::uintmax_t MaxLanguageFileBytes = 1 << 20;
constexpr int MaxStringId = 0xFFFF;

std::optional<std::string> Unescape(std::string_view raw)
{
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        // A backslash as the last character, or one followed by anything but n, t, r or a
        // backslash, rejects the whole value; "a\tb" becomes a, tab and b.
        if (++i == raw.size())
            return std::nullopt;
        switch (raw[i]) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

std::optional<int> ParseId(std::string_view digits)
{
    // Allowing at most five digits keeps id * 10 + digit within int (99999 at most) before the
    // range check; no sign is accepted, and "00042" gives 42.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        id = id * 10 + (c - '0');
    }
    if (id > MaxStringId)
        return std::nullopt;
    return id;
}

std::optional<std::string> ReadBounded(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before anything is read, so an oversized or unreadable file is never
    // loaded.
    if (error || size > MaxLanguageFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content(static_cast<size_t>(size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Trimmed to what was actually read, in case the file shrank between the size query and the
    // read.
    content.resize(static_cast<size_t>(in.gcount()));
    return content;
}

std::string_view FirstSetVariable()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // Empty values are skipped like unset ones; the first non-empty variable wins even if its
        // locale names an unknown language.
        if (value && *value) {
            std::string_view text(value);
            // LANGUAGE is a list of preferences; the first one counts.
            return text.substr(0, text.find(':'));
        }
    }
    return {};
}

} // namespace

CLanguageModule::CLanguageModule() : CLanguageModule(UserLanguageId()) {}

CLanguageModule::CLanguageModule(uint16_t languageId)
{
    SelectLanguage(languageId);
}

bool CLanguageModule::SelectLanguage(uint16_t newLanguageId)
{
    // All held state is cleared first, so a switch that finds no file leaves none of the previous
    // language's texts behind.
    languageId = newLanguageId;
    loaded = false;
    loadedFile.clear();
    texts.clear();
    const char* fileName = FileNameFor(newLanguageId);
    if (!fileName)
        return false;
    const std::optional<std::filesystem::path> path = FindFileNoCase(DataFolder(), fileName);
    // A known language without a readable file still returns true with IsLoaded() false; only a
    // missing table entry returns false.
    if (!path)
        return true;
    const std::optional<std::string> content = ReadBounded(*path);
    if (!content)
        return true;
    texts = ParseLanguageText(*content);
    loaded = true;
    loadedFile = *path;
    return true;
}

std::optional<std::string_view> CLanguageModule::Find(int id) const
{
    auto it = texts.find(id);
    if (it == texts.end())
        return std::nullopt;
    // The view points into `texts` and is valid only until the next SelectLanguage.
    return std::string_view(it->second);
}

std::span<const LanguageEntry> CLanguageModule::LanguageTable()
{
    return kLanguageTable;
}

const char* CLanguageModule::FileNameFor(uint16_t languageId)
{
    // For example, 0x0407 & 0x3FF = 0x07, the entry for GERMAN.lng; the sublanguage bits above are
    // ignored.
    const uint16_t primary = languageId & 0x3FF;
    auto it =
        std::find_if(kLanguageTable.begin(), kLanguageTable.end(),
                     [primary](const LanguageEntry& e) { return e.primaryLanguage == primary; });
    return it == kLanguageTable.end() ? nullptr : it->fileName;
}

std::string_view CLanguageModule::LanguageCodeFor(uint16_t languageId)
{
    const uint16_t primary = languageId & 0x3FF;
    // The first code listed for a number is returned, so 0x1A gives "hr" and 0x14 gives "nb".
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.primaryLanguage == primary)
            return entry.code;
    }
    return "en";
}

uint16_t CLanguageModule::LanguageIdFromLocale(std::string_view locale)
{
    // The language code ends at the first '_', '.', '@' or '-'. So "de_DE.UTF-8" gives "de", which
    // is matched after lowering to 0x07 and returned as (1 << 10) | 0x07 = 0x0407.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code.empty() || code == "C" || code == "POSIX")
        return static_cast<uint16_t>((SublangDefault << 10) | LangEnglish);
    std::string lower(code);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.code == lower)
            return static_cast<uint16_t>((SublangDefault << 10) | entry.primaryLanguage);
    }
    return 0;
}

uint16_t CLanguageModule::UserLanguageId()
{
    return LanguageIdFromLocale(FirstSetVariable());
}

std::map<int, std::string> CLanguageModule::ParseLanguageText(std::string_view text)
{
    std::map<int, std::string> result;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Strips the carriage return of CRLF files before the checks below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t tab = line.find('\t');
        // A line without a tab, or with bytes that are not valid UTF-8, is skipped whole.
        if (tab == std::string_view::npos || !IsValidUtf8(line))
            continue;
        const std::optional<int> id = ParseId(line.substr(0, tab));
        const std::optional<std::string> value = Unescape(line.substr(tab + 1));
        // emplace keeps an existing entry, so with a repeated number the first line wins. An empty
        // text is kept here, and LoadLocalString falls back past it.
        if (id && value)
            result.emplace(*id, *value);
    }
    return result;
}

CLanguageModule& ProgramLanguageModule()
{
    // Built once, on the first call, from the environment at that moment; later locale changes
    // reach it only through SelectLanguage.
    static CLanguageModule module;
    return module;
}
