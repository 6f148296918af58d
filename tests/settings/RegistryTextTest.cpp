/*
 * Tests export and import of the store in the REGEDIT4 text format. FillStore writes every value
 * type, including text needing escapes, an empty binary value, a default value with an empty name,
 * a key without values, and a string holding a newline and a NUL. Export and Import each open
 * their own CRegistryDatabase, so they see everything earlier CRegistry objects stored. The tests
 * check the exact output and a round trip after the store is deleted. They also check that bad
 * text is refused with its line number and writes nothing, and that deletion lines remove keys and
 * values.
 */
#include "settings/RegistryText.h"
#include "settings/Registry.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class RegistryTextTest : public ::testing::Test
{
protected:
    void FillStore()
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        registry.WriteInteger("ShowMoves", 1);
        registry.WriteInteger("Sound", -1);
        // The quotes and backslash exercise the escaping of string values.
        registry.WriteString("Board", "Wood \"dark\" \\ tile.bmp");
        registry.WriteString("Name", "J\xC3\xB8rgen");
        std::array<uint8_t, 336> record{};
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(i * 7);
        registry.WriteBinary("PlayerData", record);
        // An empty span stores a binary value of zero length.
        registry.WriteBinary("Empty", std::span<const uint8_t>());
        registry.OpenKey(RegistryBasePath, true);
        registry.WriteBinary("DefServerSetup", std::span(record).first(40));
        registry.OpenKey(RegistryBasePath + "Other\\Deeper", true);
        registry.OpenKey("Software\\Other Vendor", true);
        // An empty name is the key's default value, which the text format writes as @.
        registry.WriteString("", "default value");
        // A string value with bytes that quotes cannot hold exactly.
        CRegistryDatabase database;
        const auto key = database.FindKey(CRegistryDatabase::RootKey, "Software\\Other Vendor");
        const uint8_t odd[] = {'a', '\n', 'b', 0, 'c'};
        // Written through the database directly, because CRegistry::WriteString would stop at the
        // NUL.
        database.WriteValue(*key, "Odd", REG_SZ, odd);
    }

    // An empty key exports the whole store, including keys outside the base path.
    std::string Export(std::string_view key = "")
    {
        CRegistryDatabase database;
        const auto result = ExportRegistryText(database, key);
        EXPECT_TRUE(result.ok) << result.error;
        return result.text;
    }

    RegistryTextResult Import(std::string_view text)
    {
        CRegistryDatabase database;
        return ImportRegistryText(database, text);
    }

    TempHome home;
};

TEST_F(RegistryTextTest, ExportUsesTheRegistryFormat)
{
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        registry.WriteString("Board", "Default.bmp");
        registry.WriteInteger("Sound", 10);
        const std::array<uint8_t, 3> bytes = {0x2c, 0x00, 0xff};
        registry.WriteBinary("WindowsPos", bytes);
    }
    // The key is given in lower case, yet the header uses the stored spelling. DWORDs appear as
    // eight lower-case hex digits, binary as comma-separated hex bytes, and each key block ends
    // with a blank line.
    EXPECT_EQ(Export("Software\\Kelvane\\Discora 2001\\1.00\\player1"),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software\\Kelvane\\Discora 2001\\1.00\\Player1]\n"
              "\"Board\"=\"Default.bmp\"\n"
              "\"Sound\"=dword:0000000a\n"
              "\"WindowsPos\"=hex:2c,00,ff\n\n");
}

TEST_F(RegistryTextTest, ExportDeleteImportGivesBackEveryByte)
{
    FillStore();
    const std::string before = Export();
    std::vector<std::pair<std::string, CRegistryDatabase::Value>> valuesBefore;
    {
        CRegistryDatabase database;
        const auto key = database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + "Player1");
        // Values are captured with name, type and bytes in stored order, so the import must
        // recreate them in the same order.
        for (auto& value : database.Values(*key))
            valuesBefore.emplace_back(value.name, value.value);
    }
    // Removing the whole config folder makes the import start with no store at all.
    std::filesystem::remove_all(home.ConfigHome() / "discora");

    const auto result = Import(before);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    // Exporting again must give identical text.
    EXPECT_EQ(Export(), before);
    CRegistryDatabase database;
    const auto key = database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + "Player1");
    ASSERT_TRUE(key);
    const auto values = database.Values(*key);
    ASSERT_EQ(values.size(), valuesBefore.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, valuesBefore[i].first);
        EXPECT_EQ(values[i].value.type, valuesBefore[i].second.type);
        EXPECT_EQ(values[i].value.data, valuesBefore[i].second.data);
    }
    const auto other = database.FindKey(CRegistryDatabase::RootKey, "Software\\Other Vendor");
    ASSERT_TRUE(other);
    // The newline and the NUL come back byte for byte.
    EXPECT_EQ(database.ReadValue(*other, "Odd")->data,
              (std::vector<uint8_t>{'a', '\n', 'b', 0, 'c'}));
    // A key without values still survives the round trip.
    EXPECT_TRUE(database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + "Other\\Deeper"));
}

TEST_F(RegistryTextTest, ExportOfAMissingKeyFails)
{
    CRegistryDatabase database;
    EXPECT_FALSE(ExportRegistryText(database, "Software\\Nowhere").ok);
}

TEST_F(RegistryTextTest, MalformedTextIsRefusedWithItsLineAndNothingWritten)
{
    struct Case
    {
        const char* text;
        int line;
    };
    // Each case gives the line where reading fails. The header must be exactly REGEDIT4, only
    // HKEY_CURRENT_USER keys are accepted, and a DWORD may have at most eight hex digits. Hex
    // lists may not hold empty items or end in a continuation at the end of the text. hex(2) and a
    // two-byte hex(4) are refused. A value line needs an open key, and values after a deleted key
    // are refused.
    const Case cases[] = {
        {"", 1},
        {"Windows Registry Editor Version 5.00\n", 1},
        {"REGEDIT4\n\"a\"=dword:1\n", 2},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USERS\\Software]\n", 2},
        {"REGEDIT4\n[]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:xyz\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:1,2,zz\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:1,,2\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(2):00\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(4):01,02\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"open\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"bad \\n escape\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"ok\"=dword:1\n\nrubbish\n", 5},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\\\\B]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\n", 2},
        {"REGEDIT4\n[-HKEY_CURRENT_USER]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\tB]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\ry\"=dword:1\n", 3},
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n", 3},
    };
    for (const Case& c : cases) {
        const auto result = Import(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        EXPECT_FALSE(result.error.empty());
    }
    CRegistryDatabase database;
    // Several cases open key A before their error, yet A must not exist afterwards. A failed
    // import therefore writes nothing.
    EXPECT_FALSE(database.FindKey(CRegistryDatabase::RootKey, "A"));
}

TEST_F(RegistryTextTest, ImportAcceptsWhatTheRegistryEditorWrites)
{
    // CRLF line ends, a comment line, @ for the default value, a hex list continued after a
    // backslash onto an indented line, hex(1) bytes and a single-digit DWORD are all accepted.
    const auto result = Import("\xEF\xBB\xBFREGEDIT4\r\n\r\n"
                               "; a comment\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                               "@=\"default\"\r\n"
                               "\"Long\"=hex:01,02,\\\r\n"
                               "  03,04\r\n"
                               "\"Text\"=hex(1):41,00\r\n"
                               "\"Dword\"=dword:A\r\n");
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    CRegistry registry;
    registry.OpenKey("Software\\Test", false);
    std::string text;
    registry.ReadString("", text);
    EXPECT_EQ(text, "default");
    registry.ReadString("Text", text);
    // The hex(1) bytes are read back as a string, with the 00 as its terminator.
    EXPECT_EQ(text, "A");
    // dword:A is 10.
    EXPECT_EQ(registry.ReadInteger("Dword"), 10);
    std::array<uint8_t, 4> bytes{};
    uint32_t size = 0;
    registry.ReadBinary("Long", bytes, size);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST_F(RegistryTextTest, ImportDeletesKeysAndValues)
{
    FillStore();
    const auto result =
        Import("REGEDIT4\n\n"
               "[-HKEY_CURRENT_USER\\Software\\Kelvane\\Discora 2001\\1.00\\Other]\n"
               "[HKEY_CURRENT_USER\\Software\\Kelvane\\Discora 2001\\1.00\\Player1]\n"
               "\"Sound\"=-\n");
    ASSERT_TRUE(result.ok) << result.error;
    CRegistry registry;
    EXPECT_THROW(registry.OpenKey(RegistryBasePath + "Other", false), ERegistryException);
    registry.OpenKey(RegistryBasePath + "Player1", false);
    EXPECT_FALSE(registry.ValueExists("Sound"));
    EXPECT_TRUE(registry.ValueExists("ShowMoves"));
}

} // namespace
