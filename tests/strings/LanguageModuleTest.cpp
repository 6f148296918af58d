// Choosing the language file, reading it, and loading numbered texts.
#include "strings/LanguageModule.h"
#include "strings/LocalStrings.h"
#include "strings/OwnStrings.h"
#include "support/TestDataFolder.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Sets locale variables for one test and restores them after.
class LocaleEnvironment
{
public:
    // Every variable the module reads is cleared, so the locale of the shell running the tests
    // cannot decide a result. Old values are copied because the string getenv returns may change
    // once the environment does.
    LocaleEnvironment()
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(kNames[i], saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    // Listed in the module's order of precedence, as the UserLanguageId test shows: LANGUAGE, then
    // LC_ALL, LC_MESSAGES and LANG.
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

TEST(LanguageChoice, LocaleNamesGiveWindowsLanguageNumbers)
{
    struct Case
    {
        const char* locale;
        uint16_t id;
        const char* file;
        // The help book's and the toolkit's language.
        const char* code;
    };
    // Region and encoding do not change the number: de_AT gives 0x0407 like de_DE.UTF-8, and
    // sr_RS@latin lands on the Croatian number. English, C, POSIX and the empty name give 0x0409
    // with no file, since English texts come from the own table. hi_IN has a number and a code but
    // no file; an unknown locale gives 0 and the code en.
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "GERMAN.lng", "de"},
        {"de_AT", 0x0407, "GERMAN.lng", "de"},
        {"en_US.UTF-8", 0x0409, nullptr, "en"},
        {"C", 0x0409, nullptr, "en"},
        {"POSIX", 0x0409, nullptr, "en"},
        {"", 0x0409, nullptr, "en"},
        {"sr_RS@latin", 0x041A, "CROATIAN.lng", "hr"},
        {"hr_HR.UTF-8", 0x041A, "CROATIAN.lng", "hr"},
        {"nb_NO.UTF-8", 0x0414, "NOREWEGIAN.lng", "nb"},
        {"pt_BR", 0x0416, "PORTUGUESE.lng", "pt"},
        {"fr", 0x040C, "FRENCH.lng", "fr"},
        {"hi_IN", 0x0439, nullptr, "hi"},
        {"xx_YY", 0x0000, nullptr, "en"},
    };
    for (const Case& c : cases) {
        const uint16_t id = CLanguageModule::LanguageIdFromLocale(c.locale);
        EXPECT_EQ(id, c.id) << c.locale;
        const char* file = CLanguageModule::FileNameFor(id);
        EXPECT_STREQ(file, c.file) << c.locale;
        EXPECT_EQ(CLanguageModule::LanguageCodeFor(id), c.code) << c.locale;
    }
}

TEST(LanguageChoice, TheTableIsSearchedInOrder)
{
    ASSERT_EQ(CLanguageModule::LanguageTable().size(), 42u);
    EXPECT_STREQ(CLanguageModule::LanguageTable()[0].fileName, "AFRIKAANS.lng");
    EXPECT_STREQ(CLanguageModule::LanguageTable()[41].fileName, "VIETNAMESE.lng");
    // Croatian and Serbian share 0x1A; the first entry wins for every sublanguage.
    for (uint16_t sub : {0x0400, 0x0800, 0x0C00, 0x1000})
        EXPECT_STREQ(CLanguageModule::FileNameFor(sub | 0x1A), "CROATIAN.lng") << sub;
    // Only the primary-language part picks an entry, so 0x0807 finds the German file like 0x0407,
    // while 0x0809 finds nothing.
    EXPECT_STREQ(CLanguageModule::FileNameFor(0x0807), "GERMAN.lng");
    EXPECT_EQ(CLanguageModule::FileNameFor(0x0809), nullptr);
}

TEST(LanguageChoice, TheFirstSetLocaleVariableCounts)
{
    LocaleEnvironment env;
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0409) << "nothing set: English";
    // Each later Set names a variable of higher precedence than the ones before, so each step must
    // switch the answer. For the list "de:en" in LANGUAGE, its first entry decides.
    env.Set("LANG", "fi_FI.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x040B);
    env.Set("LC_MESSAGES", "sv_SE.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x041D);
    env.Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0410);
    env.Set("LANGUAGE", "de:en");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0407);
}

TEST(LanguageFile, LinesAreNumberTabText)
{
    // Lines starting with '#' and empty lines are skipped, and a trailing CR is dropped. The
    // escapes for newline, tab, CR and backslash are decoded. A line is dropped whole if its id is
    // not a number or lies above 0xFFFF, if no tab follows the id, or if the text holds an unknown
    // escape or invalid UTF-8. An empty text is kept as "", and the last line needs no newline.
    const std::string text = "# a comment\n"
                             "127\tRechner\n"
                             "\n"
                             "136\tStufe: %d\r\n"
                             "126\tZeile eins\\nZeile zwei\\tTab \\\\ Ende\\r\n"
                             "abc\tnot a number\n"
                             "140 no tab\n"
                             "141\tbad escape \\q\n"
                             "142\tinvalid \xC3\x28 UTF-8\n"
                             "99999\tid out of range\n"
                             "143\t\n"
                             "144\tÜberlänge ✓\n"
                             "145\tlast line without end";
    const std::map<int, std::string> parsed = CLanguageModule::ParseLanguageText(text);
    const std::map<int, std::string> expected = {
        {127, "Rechner"}, {136, "Stufe: %d"},   {126, "Zeile eins\nZeile zwei\tTab \\ Ende\r"},
        {143, ""},        {144, "Überlänge ✓"}, {145, "last line without end"},
    };
    EXPECT_EQ(parsed, expected);
}

class LocalStringsTest : public ::testing::Test
{
protected:
    // Language files added here are the ones the modules created in each test find.
    TestDataFolder data;
};

TEST_F(LocalStringsTest, TheLanguageFileComesFirstAndTheOwnTableFillsItsGaps)
{
    // String 131 is present but empty in the file, which counts as missing, so the own text is
    // used; an id found in neither place gives an empty string.
    data.AddFile("GERMAN.lng", "127\tComputer (de)\n131\t\n");
    CLanguageModule german(0x0407);
    ASSERT_TRUE(german.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, german), "Computer (de)");
    EXPECT_EQ(LoadLocalString(136, german), "Level: %d") << "missing in the file";
    EXPECT_EQ(LoadLocalString(131, german), "Game Over") << "empty in the file";
    EXPECT_EQ(LoadLocalString(9999, german), "") << "missing everywhere";

    CLanguageModule english(0x0409);
    EXPECT_FALSE(english.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, english), "Computer");
}

TEST_F(LocalStringsTest, SelectLanguageReportsWhetherTheLanguageHasAnEntry)
{
    // The file is found regardless of case, since croatian.LNG serves the table's CROATIAN.lng.
    data.AddFile("croatian.LNG", "127\tRačunalo\n");
    CLanguageModule module(0x0409);
    EXPECT_TRUE(module.SelectLanguage(0x081A)) << "Serbian finds the Croatian file";
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, module), "Računalo");
    // SelectLanguage reports whether the table has an entry, not whether a file was loaded. German
    // returns true with nothing loaded; English has no entry, returns false and drops the Croatian
    // texts.
    EXPECT_TRUE(module.SelectLanguage(0x0407)) << "German has an entry but no file here";
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_FALSE(module.SelectLanguage(0x0409));
    EXPECT_EQ(LoadLocalString(127, module), "Computer");
}

TEST_F(LocalStringsTest, LongTextsAreCutAt511Characters)
{
    std::string longText;
    // 600 two-byte characters make 1200 bytes. The cut counts characters, so the 511 kept are 1022
    // bytes, and a text of exactly 511 characters stays whole.
    for (int i = 0; i < 600; ++i)
        longText += "ä";
    data.AddFile("GERMAN.lng", "127\t" + longText + "\n128\t" + std::string(511, 'x') + "\n");
    CLanguageModule german(0x0407);
    const std::string cut = LoadLocalString(127, german);
    EXPECT_EQ(cut.size(), 511u * 2) << "511 characters of two bytes each";
    EXPECT_EQ(cut, longText.substr(0, 511 * 2));
    EXPECT_EQ(LoadLocalString(128, german).size(), 511u);
}

TEST_F(LocalStringsTest, AnOversizedOrUnreadableFileIsNoLanguageFile)
{
    // 2 << 20 is 2 MiB, so with the id and tab the file is just over that. It is refused whole
    // rather than read in part, so even string 127 falls back to the own table.
    data.AddFile("GERMAN.lng", "127\t" + std::string(2 << 20, 'x') + "\n");
    CLanguageModule german(0x0407);
    EXPECT_FALSE(german.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, german), "Computer");

    std::filesystem::remove(data.Folder() / "GERMAN.lng");
    std::filesystem::create_directory(data.Folder() / "GERMAN.lng");
    CLanguageModule folderNotFile(0x0407);
    EXPECT_FALSE(folderNotFile.IsLoaded());
}

// printf conversions and Qt's numbered arguments (%1, %2 ...), in the order they appear.
std::vector<std::string> FormatSpecifiers(const std::string& text)
{
    // The first alternative takes a whole printf conversion with flags, width and precision, such
    // as %-5.2f or %%; the second takes Qt's %1 to %99.
    static const std::regex argumentPattern("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]|%[0-9]{1,2}");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), argumentPattern), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

// The mnemonic letters of a text, lower case: each character after a single
// '&'; "&&" is an ampersand shown as it is.
QString Mnemonics(const std::string& text)
{
    const QString chars = QString::fromStdString(text);
    QString letters;
    // Stopping one short of the end ignores a lone '&' as the last character. After any '&' the
    // next character is skipped too, so "&&" never starts a mnemonic: "&Save && E&xit" gives "sx".
    for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i] != u'&')
            continue;
        if (chars[i + 1] != u'&')
            letters += chars[i + 1].toLower();
        ++i;
    }
    return letters;
}

// A menu text shows its shortcut after a tab; German keyboards label Ctrl as Strg.
std::string ShortcutKeys(const std::string& text, bool german)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {};
    std::string keys = text.substr(tab + 1);
    if (german) {
        // Each search starts again from the front; the loop ends because the replacement Ctrl
        // never contains Strg.
        for (size_t at = keys.find("Strg"); at != std::string::npos; at = keys.find("Strg"))
            keys.replace(at, 4, "Ctrl");
    }
    return keys;
}

// The credits style a line by its last character (tab, LF, CR or '^') and keep
// the empty lines at the end of a page as the gap before the next one, so both
// must survive a translation even where the plain lines are split differently.
std::string LineStyleMarkers(const std::string& text)
{
    std::string markers;
    std::stringstream lines(text);
    // getline yields no piece after a final '|', so the trailing empty lines are counted
    // separately below.
    for (std::string line; std::getline(lines, line, '|');) {
        if (!line.empty() && std::string_view("\t\n\r^").find(line.back()) != std::string::npos)
            markers += line.back();
    }
    const size_t lastText = text.find_last_not_of('|');
    // This counts the run of '|' at the end, so "Title^|Name\t|||" gives the markers "^\t|||". A
    // text made only of '|' counts every character.
    markers.append(lastText == std::string::npos ? text.size() : text.size() - lastText - 1, '|');
    return markers;
}

std::filesystem::path SourceFolder()
{
    // ctest names the tree; run by hand, the test finds it from its own path.
    if (const char* folder = std::getenv("DISCORA_SOURCE_DIR"); folder && *folder)
        return folder;
    // Three levels up from tests/strings/LanguageModuleTest.cpp is the source tree's root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// The German file shipped with the game.
class GermanTranslation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::filesystem::path file = SourceFolder() / "data" / "GERMAN.lng";
        // Binary mode passes the bytes on unchanged, leaving any CR before a newline for the
        // parser to drop.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::stringstream content;
        content << in.rdbuf();
        // The file is parsed once for the whole suite, and its tests share the result through the
        // static map.
        german = CLanguageModule::ParseLanguageText(content.str());
    }

    static inline std::map<int, std::string> german;
};

TEST_F(GermanTranslation, TranslatesEveryOwnTextAndNothingElse)
{
    for (const OwnString& own : OwnStringTable()) {
        auto it = german.find(own.id);
        EXPECT_NE(it, german.end()) << "string " << own.id << " has no German text";
        // An own text that is itself empty may stay empty in German; any other must be translated.
        if (it != german.end() && *own.text != '\0') {
            EXPECT_FALSE(it->second.empty()) << "string " << own.id << " is empty in German";
        }
    }
    // In the reverse direction, every German id must name an own text.
    for (const auto& [id, text] : german)
        EXPECT_NE(FindOwnString(id), nullptr) << "German text " << id << " translates nothing";
}

TEST_F(GermanTranslation, KeepsArgumentsMnemonicsShortcutsAndCreditMarkers)
{
    for (const auto& [id, text] : german) {
        const char* own = FindOwnString(id);
        if (!own)
            continue;
        const std::string english(own);
        EXPECT_EQ(FormatSpecifiers(text), FormatSpecifiers(english)) << "string " << id;
        // Only the count of mnemonics must match, since the letters change with the words.
        EXPECT_EQ(Mnemonics(text).size(), Mnemonics(english).size()) << "string " << id;
        EXPECT_EQ(ShortcutKeys(text, true), ShortcutKeys(english, false)) << "string " << id;
        EXPECT_EQ(LineStyleMarkers(text), LineStyleMarkers(english)) << "string " << id;
        // Labels that the program follows with a name or a number keep their space.
        EXPECT_EQ(text.ends_with(' '), english.ends_with(' ')) << "string " << id;
        // toUcs4 counts code points, the unit the loader cuts at 511, rather than UTF-8 bytes.
        EXPECT_LE(QString::fromStdString(text).toUcs4().size(), 511)
            << "string " << id << " would be cut short";
    }
}

TEST_F(GermanTranslation, MnemonicsAreUniqueInEachMenuAndDialog)
{
    // Each group lists the ids shown together in one menu or dialog. An id may sit in several
    // groups, as 201 and 207 do in both Game menus.
    const std::vector<std::vector<int>> groups = {
        {200, 210, 240, 250},                            // menu bar
        {201, 202, 203, 204, 205, 206, 1500, 1501, 207}, // Game, playing alone
        {201, 207, 208},                                 // Game, in a network game
        {211, 212, 213, 214, 224, 228, 231, 232},        // Options
        {215, 216, 217, 218, 219, 220, 221, 222, 223},   // Skill level
        {225, 226, 227},                                 // Who starts
        {229, 230},                                      // Your color
        {241, 242, 243},                                 // Multiplayer
        {251, 252, 253},                                 // Help
        {267, 268},                                      // statistics
        {271, 272, 273},                                 // new player
        {1002, 1003, 1005},                              // help window
        {1211, 1212, 1213, 1214, 1215},                  // Player page
        {1252, 1255},                                    // Setup page
    };
    for (const std::vector<int>& group : groups) {
        std::map<QChar, int> taken;
        for (int id : group) {
            auto it = german.find(id);
            // ASSERT ends the whole test at the first id missing from the German file.
            ASSERT_NE(it, german.end()) << "string " << id;
            for (QChar letter : Mnemonics(it->second)) {
                // emplace keeps the first id that took a letter, so a clash names both strings.
                const auto [other, added] = taken.emplace(letter, id);
                EXPECT_TRUE(added) << "strings " << other->second << " and " << id
                                   << " share the mnemonic " << QString(letter).toStdString();
            }
        }
    }
}

} // namespace
