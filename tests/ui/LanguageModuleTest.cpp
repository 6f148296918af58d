// Choosing the language file, reading it, and loading numbered texts.
#include "ui/LanguageModule.h"
#include "BoardTestSupport.h"
#include "ui/LocalStrings.h"
#include "ui/OwnStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Sets locale variables for one test and restores them after.
class LocaleEnvironment
{
public:
    // Records each variable's value, or its absence, at the same index as kNames, then unsets it,
    // so every test starts with no locale set at all.
    LocaleEnvironment()
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // Walks saved by index, so saved[i] always belongs to kNames[i]; a variable that was absent
    // before is unset again rather than left with a test's value.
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
    // Listed from strongest to weakest: TheFirstSetLocaleVariableCounts expects UserLanguageId to
    // prefer LANGUAGE over LC_ALL over LC_MESSAGES over LANG.
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

// Codeset and modifier suffixes don't matter, so "de_DE.UTF-8" and "de_AT" both give 0x0407; "C",
// "POSIX" and an empty name count as English, and an unknown language gives 0.
TEST(LanguageChoice, LocaleNamesGiveWindowsLanguageNumbers)
{
    struct Case
    {
        const char* locale;
        uint16_t id;
        // Null where the id has no language file, as for English, whose texts come from the
        // program's own table.
        const char* file;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "GERMAN.lng"},
        {"de_AT", 0x0407, "GERMAN.lng"},
        {"en_US.UTF-8", 0x0409, nullptr},
        {"C", 0x0409, nullptr},
        {"POSIX", 0x0409, nullptr},
        {"", 0x0409, nullptr},
        {"sr_RS@latin", 0x041A, "CROATIAN.lng"},
        {"hr_HR.UTF-8", 0x041A, "CROATIAN.lng"},
        {"nb_NO.UTF-8", 0x0414, "NOREWEGIAN.lng"},
        {"pt_BR", 0x0416, "PORTUGUESE.lng"},
        {"fr", 0x040C, "FRENCH.lng"},
        {"hi_IN", 0x0439, nullptr},
        {"xx_YY", 0x0000, nullptr},
    };
    // Each locale goes through both steps in turn and is streamed into the failure message, so a
    // wrong row names itself.
    for (const Case& c : cases) {
        const uint16_t id = CLanguageModule::LanguageIdFromLocale(c.locale);
        EXPECT_EQ(id, c.id) << c.locale;
        const char* file = CLanguageModule::FileNameFor(id);
        EXPECT_STREQ(file, c.file) << c.locale;
    }
}

TEST(LanguageChoice, TheTableIsSearchedInOrder)
{
    // Forty-two entries, in the order FileNameFor searches them.
    ASSERT_EQ(CLanguageModule::LanguageTable().size(), 42u);
    EXPECT_STREQ(CLanguageModule::LanguageTable()[0].fileName, "AFRIKAANS.lng");
    EXPECT_STREQ(CLanguageModule::LanguageTable()[41].fileName, "VIETNAMESE.lng");
    // Croatian and Serbian share 0x1A; the first entry wins for every sublanguage.
    for (uint16_t sub : {0x0400, 0x0800, 0x0C00, 0x1000})
        EXPECT_STREQ(CLanguageModule::FileNameFor(sub | 0x1A), "CROATIAN.lng") << sub;
    // Only the primary language in the low bits counts: 0x0807 shares primary 0x07 with 0x0407 and
    // finds German, while 0x0809, English, has no entry.
    EXPECT_STREQ(CLanguageModule::FileNameFor(0x0807), "GERMAN.lng");
    EXPECT_EQ(CLanguageModule::FileNameFor(0x0809), nullptr);
}

// Each Set adds a stronger variable than the one before, so every step must change the result:
// LANG alone gives Finnish, then Swedish, Italian and finally German.
TEST(LanguageChoice, TheFirstSetLocaleVariableCounts)
{
    LocaleEnvironment env;
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0409) << "nothing set: English";
    env.Set("LANG", "fi_FI.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x040B);
    env.Set("LC_MESSAGES", "sv_SE.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x041D);
    env.Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0410);
    // LANGUAGE holds a colon-separated list; only its first name, "de", decides.
    env.Set("LANGUAGE", "de:en");
    EXPECT_EQ(CLanguageModule::UserLanguageId(), 0x0407);
}

// Only lines of the form number, tab, text survive, and only with known escapes, valid UTF-8 and
// an id in range; comments, blank lines, a non-numeric id, a missing tab, \q, broken UTF-8 and
// 99999 are all dropped.
TEST(LanguageFile, LinesAreNumberTabText)
{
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
    // Files added here are the ones CLanguageModule finds in the tests below.
    TestDataFolder data;
};

TEST_F(LocalStringsTest, TheLanguageFileComesFirstAndTheOwnTableFillsItsGaps)
{
    data.AddFile("GERMAN.lng", "127\tComputer (de)\n131\t\n");
    CLanguageModule german(0x0407);
    ASSERT_TRUE(german.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, german), "Computer (de)");
    EXPECT_EQ(LoadLocalString(136, german), "Level: %d") << "missing in the file";
    // ParseLanguageText keeps an empty text, but LoadLocalString treats it as missing and falls
    // back to the own table.
    EXPECT_EQ(LoadLocalString(131, german), "Game Over") << "empty in the file";
    EXPECT_EQ(LoadLocalString(9999, german), "") << "missing everywhere";

    // English has no language file, so nothing loads and every text comes from the own table.
    CLanguageModule english(0x0409);
    EXPECT_FALSE(english.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, english), "Computer");
}

TEST_F(LocalStringsTest, SelectLanguageReportsWhetherTheLanguageHasAnEntry)
{
    // The lower-case name still matches CROATIAN.lng, so the file lookup ignores case.
    data.AddFile("croatian.LNG", "127\tRačunalo\n");
    CLanguageModule module(0x0409);
    EXPECT_TRUE(module.SelectLanguage(0x081A)) << "Serbian finds the Croatian file";
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, module), "Računalo");
    EXPECT_TRUE(module.SelectLanguage(0x0407)) << "German has an entry but no file here";
    EXPECT_FALSE(module.IsLoaded());
    // English has no entry, so the result is false and the texts fall back to the own table.
    EXPECT_FALSE(module.SelectLanguage(0x0409));
    EXPECT_EQ(LoadLocalString(127, module), "Computer");
}

// The limit counts characters, not bytes: 600 two-byte "ä" keep 511 of them, 1022 bytes, without
// splitting one, and exactly 511 ASCII characters stay whole.
TEST_F(LocalStringsTest, LongTextsAreCutAt511Characters)
{
    std::string longText;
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
    // 2 << 20 is 2,097,152 bytes, so the module rejects the file as too large and the own text is
    // used.
    data.AddFile("GERMAN.lng", "127\t" + std::string(2 << 20, 'x') + "\n");
    CLanguageModule german(0x0407);
    EXPECT_FALSE(german.IsLoaded());
    EXPECT_EQ(LoadLocalString(127, german), "Computer");

    std::filesystem::remove(data.Folder() / "GERMAN.lng");
    // A folder carrying the file's name is found but cannot be read as a file, and must not count
    // as loaded.
    std::filesystem::create_directory(data.Folder() / "GERMAN.lng");
    CLanguageModule folderNotFile(0x0407);
    EXPECT_FALSE(folderNotFile.IsLoaded());
}

std::vector<std::string> FormatSpecifiers(const std::string& text)
{
    // Flags, width and an optional precision come before a conversion letter or %; "Stufe: %d"
    // yields {"%d"}, and "%5.2f%%" yields {"%5.2f", "%%"}.
    static const std::regex spec("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), spec), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

// The German file shipped with the game: it covers the texts of the board and
// the displays, and every text it translates takes the same printf arguments.
TEST(GermanTranslation, CoversTheNumberedTextsWithTheSameArguments)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("DISCORA_SOURCE_DIR")) / "data" / "GERMAN.lng";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream content;
    content << in.rdbuf();
    const std::map<int, std::string> german = CLanguageModule::ParseLanguageText(content.str());
    for (const OwnString& own : OwnStringTable()) {
        // Ids 100 to 199 and 800 to 999 must be translated; other ids are checked only when the
        // file has them.
        const bool mine = (own.id >= 100 && own.id < 200) || (own.id >= 800 && own.id < 1000);
        auto it = german.find(own.id);
        if (mine) {
            EXPECT_NE(it, german.end()) << "string " << own.id << " has no German text";
        }
        if (it != german.end()) {
            // Specifiers compare in order, so a translation that swaps %d and %s fails even though
            // it has the same set.
            EXPECT_EQ(FormatSpecifiers(it->second), FormatSpecifiers(own.text))
                << "string " << own.id;
        }
    }
    for (const auto& [id, text] : german) {
        // The reverse check: a German text in these ranges whose id the own table lacks has
        // nothing to translate.
        if ((id >= 100 && id < 200) || (id >= 800 && id < 1000)) {
            EXPECT_NE(FindOwnString(id), nullptr) << "German text " << id << " translates nothing";
        }
    }
}

} // namespace
