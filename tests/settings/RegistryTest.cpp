/*
 * Tests CRegistry, a key/value interface with REG_SZ, REG_DWORD and REG_BINARY values, against a
 * store in a temporary home. Values are checked through CRegistry and also directly through
 * CRegistryDatabase, which shows the stored type and bytes. Failures surface as ERegistryException
 * carrying a numeric code. CodeOf turns an operation into that code, or into 0 when it returns
 * normally. MessageBoxRecorder confirms that nothing is shown to the user unless ReportError is
 * called.
 */
#include "settings/Registry.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::string TestKey = "Software\\Kelvane\\Test";

class RegistryTest : public ::testing::Test
{
protected:
    // The type and bytes as stored, straight from the store.
    std::optional<CRegistryDatabase::Value> Stored(const std::string& path, const std::string& name)
    {
        // A fresh CRegistryDatabase opens the store anew, so the result reflects what is in the
        // file. A missing key or value gives nullopt.
        CRegistryDatabase database;
        const auto key = database.FindKey(CRegistryDatabase::RootKey, path);
        return key ? database.ReadValue(*key, name) : std::nullopt;
    }

    int32_t CodeOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const ERegistryException& error) {
            // Every error raised here carries an empty message, so ShowMessage has nothing to
            // display.
            EXPECT_TRUE(error.message.empty());
            return error.code;
        }
        return 0;
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

TEST_F(RegistryTest, StoreLivesInTheConfigFolder)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    EXPECT_TRUE(std::filesystem::exists(home.ConfigHome() / "discora" / "registry.sqlite3"));
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactBytes)
{
    {
        CRegistry registry;
        registry.OpenKey(TestKey, true);
        registry.WriteString("Board", "Wood.bmp");
        registry.WriteString("Empty", "");
        registry.WriteInteger("Sound", 0x01020304);
        registry.WriteInteger("Negative", -2);
        const std::array<uint8_t, 5> bytes = {0, 0xFF, 7, 0, 9};
        registry.WriteBinary("Record", bytes);
    }
    // Strings are stored with a terminating NUL, so the empty string is the single byte 0. DWORDs
    // are stored little-endian, so 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(Stored(TestKey, "Board")->type, REG_SZ);
    EXPECT_EQ(Stored(TestKey, "Board")->data,
              (std::vector<uint8_t>{'W', 'o', 'o', 'd', '.', 'b', 'm', 'p', 0}));
    EXPECT_EQ(Stored(TestKey, "Empty")->data, std::vector<uint8_t>{0});
    EXPECT_EQ(Stored(TestKey, "Sound")->type, REG_DWORD);
    EXPECT_EQ(Stored(TestKey, "Sound")->data, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(Stored(TestKey, "Record")->type, REG_BINARY);
    EXPECT_EQ(Stored(TestKey, "Record")->data, (std::vector<uint8_t>{0, 0xFF, 7, 0, 9}));

    CRegistry registry;
    registry.OpenKey(TestKey, false);
    std::string text = "unchanged";
    registry.ReadString("Board", text);
    EXPECT_EQ(text, "Wood.bmp");
    registry.ReadString("Empty", text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(registry.ReadInteger("Sound"), 0x01020304);
    EXPECT_EQ(registry.ReadInteger("Negative"), -2);
    std::array<uint8_t, 8> buffer{};
    // Filling with 0xAA shows that ReadBinary writes only the 5 stored bytes and leaves the rest
    // of the buffer alone.
    buffer.fill(0xAA);
    uint32_t size = 0;
    registry.ReadBinary("Record", buffer, size);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer, (std::array<uint8_t, 8>{0, 0xFF, 7, 0, 9, 0xAA, 0xAA, 0xAA}));
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase)
{
    {
        CRegistry registry;
        registry.OpenKey("Software\\Kelvane\\Discora 2001\\1.00\\Player1", true);
        registry.WriteInteger("ShowMoves", 1);
    }
    CRegistry registry;
    // Different case and a trailing backslash still find the same key. The write with another
    // spelling updates the existing value instead of adding a second one.
    registry.OpenKey("SOFTWARE\\kelvane\\DISCORA 2001\\1.00\\player1\\", false);
    EXPECT_EQ(registry.ReadInteger("showmoves"), 1);
    registry.WriteInteger("SHOWMOVES", 0);
    EXPECT_EQ(registry.ReadInteger("ShowMoves"), 0);
    CRegistryDatabase database;
    const auto key = database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + "Player1");
    ASSERT_TRUE(key);
    ASSERT_EQ(database.Values(*key).size(), 1u);
    EXPECT_EQ(database.Values(*key)[0].name, "ShowMoves"); // the first spelling stays
}

TEST_F(RegistryTest, OpenKeyWithCreateMakesAnEmptyKey)
{
    CRegistry registry;
    registry.OpenKey(TestKey + "\\New", true);
    // A missing value makes ReadInteger throw, while ReadString leaves its output as it was and
    // does not throw.
    EXPECT_EQ(CodeOf([&] { registry.ReadInteger("Missing"); }), CREG_ERROR_VALUENOEXIST);
    std::string text = "kept";
    registry.ReadString("Missing", text);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(registry.ValueExists("Missing"));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryTest, OpenKeyOfMissingPathRaisesOneAndLeavesTheObjectClosed)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    // A failed open without create closes the key that was open before, so the next value
    // operation reports that no key is open.
    EXPECT_EQ(CodeOf([&] { registry.OpenKey("Software\\Nowhere", false); }), CREG_ERROR_OPENKEY);
    EXPECT_EQ(CodeOf([&] { registry.ValueExists("x"); }), CREG_ERROR_KEYNOTOPEN);
}

TEST_F(RegistryTest, MalformedPathCannotBeCreated)
{
    CRegistry registry;
    // An empty path component from a doubled backslash and a 256-character name are both refused
    // when creating.
    EXPECT_EQ(CodeOf([&] { registry.OpenKey("Software\\\\Double", true); }), CREG_ERROR_CREATEKEY);
    EXPECT_EQ(CodeOf([&] { registry.OpenKey(std::string(256, 'k'), true); }), CREG_ERROR_CREATEKEY);
}

TEST_F(RegistryTest, ValueOperationsWithoutOpenKeyRaiseTwo)
{
    CRegistry registry;
    const std::array<uint8_t, 1> one{};
    // Each of these operations throws CREG_ERROR_KEYNOTOPEN when no key is open.
    EXPECT_EQ(CodeOf([&] { registry.ValueExists("x"); }), CREG_ERROR_KEYNOTOPEN);
    EXPECT_EQ(CodeOf([&] { registry.ReadInteger("x"); }), CREG_ERROR_KEYNOTOPEN);
    EXPECT_EQ(CodeOf([&] { registry.WriteInteger("x", 1); }), CREG_ERROR_KEYNOTOPEN);
    EXPECT_EQ(CodeOf([&] { registry.WriteString("x", "a"); }), CREG_ERROR_KEYNOTOPEN);
    EXPECT_EQ(CodeOf([&] { registry.WriteBinary("x", one); }), CREG_ERROR_KEYNOTOPEN);
    // The reads that catch their own failures return normally.
    std::string text = "kept";
    EXPECT_EQ(CodeOf([&] { registry.ReadString("x", text); }), 0);
    EXPECT_EQ(text, "kept");
    registry.OpenKey(TestKey, true);
    // CloseKey returns the object to the state where no key is open.
    registry.CloseKey();
    EXPECT_EQ(CodeOf([&] { registry.WriteInteger("x", 1); }), CREG_ERROR_KEYNOTOPEN);
}

TEST_F(RegistryTest, WrongTypes)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    registry.WriteInteger("Number", 5);
    registry.WriteString("Text", "abc");

    std::array<uint8_t, 4> buffer = {9, 9, 9, 9};
    uint32_t size = 0;
    // ReadBinary on a DWORD neither throws nor touches the buffer, and it reports size 0.
    // ReadString likewise keeps its output, but ReadInteger on a string throws a type error.
    EXPECT_EQ(CodeOf([&] { registry.ReadBinary("Number", buffer, size); }), 0);
    EXPECT_EQ(buffer, (std::array<uint8_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(size, 0u);
    std::string text = "kept";
    registry.ReadString("Number", text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(CodeOf([&] { registry.ReadInteger("Text"); }), CREG_TYPEERROR_NOTINTEGER);
    EXPECT_TRUE(registry.ValueExists("Text"));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryTest, ReadBinaryRefusesAValueLargerThanTheRecord)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    const std::array<uint8_t, 6> stored = {1, 2, 3, 4, 5, 6};
    registry.WriteBinary("Record", stored);
    std::array<uint8_t, 4> record = {0, 0, 0, 0};
    uint32_t size = 0;
    // The 6 stored bytes do not fit the 4-byte record, so nothing is copied. Size still reports
    // the stored 6 bytes.
    registry.ReadBinary("Record", record, size);
    EXPECT_EQ(record, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(size, 6u);
}

TEST_F(RegistryTest, StringStopsAtItsFirstNul)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    // Only the bytes before the first NUL are kept, followed by a terminating NUL.
    registry.WriteString("Text", std::string("ab\0cd", 5));
    EXPECT_EQ(Stored(TestKey, "Text")->data, (std::vector<uint8_t>{'a', 'b', 0}));
}

TEST_F(RegistryTest, DeleteKeyFollowsTheRegistryRules)
{
    {
        CRegistry registry;
        registry.OpenKey(TestKey + "\\Parent\\Child", true);
        registry.WriteInteger("v", 1);
    }
    CRegistry registry;
    registry.OpenKey(TestKey, false);
    // Delete paths are resolved from the open key. Deleting a key that still has subkeys, or one
    // that does not exist, throws nothing and leaves the store unchanged.
    registry.DeleteKey("Parent"); // still has a subkey: refused, silently
    registry.DeleteKey("Missing");
    EXPECT_TRUE(Stored(TestKey + "\\Parent\\Child", "v"));
    registry.DeleteKey("Parent\\Child"); // relative to the open key
    EXPECT_FALSE(Stored(TestKey + "\\Parent\\Child", "v"));
    registry.CloseKey();
    // Parent has no subkeys any more, so it is removed, and its own parent stays.
    registry.DeleteKey(TestKey + "\\Parent"); // relative to the root key
    EXPECT_THROW(registry.OpenKey(TestKey + "\\Parent", false), ERegistryException);
    EXPECT_NO_THROW(registry.OpenKey(TestKey, false));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryTest, DeleteValue)
{
    CRegistry registry;
    registry.OpenKey(TestKey, true);
    registry.WriteInteger("v", 1);
    // Value names are matched without regard to case here too.
    registry.DeleteValue("V");
    EXPECT_FALSE(registry.ValueExists("v"));
    registry.DeleteValue("v"); // missing: ignored
    registry.CloseKey();
    registry.DeleteValue("v"); // at the root key: missing, ignored
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryTest, ErrorTexts)
{
    // Each code maps to its constant's name followed by a description. Codes without an entry,
    // here 0, 6 and 99, give an empty string.
    const std::pair<int32_t, const char*> table[] = {
        {1, "CREG_ERROR_OPENKEY: The spesified key could not be opened."},
        {2, "CREG_ERROR_KEYNOTOPEN: No key is open."},
        {3, "CREG_ERROR_CREATEKEY: The spesified key could not be created."},
        {4, "CREG_ERROR_CLOSEKEY: The key could not be closed."},
        {5, "CREG_ERROR_VALUENOEXIST: The spesified value does not exist."},
        {7, "CREG_ERROR_DELETEKEY: The spesified key could not be deleted."},
        {8, "CREG_ERROR_DELETEVALUE: The spesified value could not be deleted."},
        {10, "CREG_ERROR_READINTEGER: The integer value could not be read."},
        {11, "CREG_ERROR_WRITEINTEGER: Failed to write integer-value to registry."},
        {20, "CREG_ERROR_READSTRING: The string value could not be read."},
        {21, "CREG_ERROR_WRITESTRING: Failed to write string value to registry."},
        {22, "CREG_ERROR_WRITESTRING: Failed to write binary data to registry."},
        {100, "CREG_TYPEERROR_NOTINTEGER: A value of unexpected type was encountered."},
        {101, "CREG_TYPEERROR_NOTSTRING: A value of unexpected type was encountered."},
        {6, ""},
        {0, ""},
        {99, ""},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(ERegistryException::GetErrorText(code), text) << code;
}

TEST_F(RegistryTest, ShowMessageShowsOnlyANonEmptyMessage)
{
    // ShowMessage shows nothing when the exception's message is empty. ReportError instead shows a
    // box built from the code's text.
    ERegistryException(5, "").ShowMessage();
    EXPECT_TRUE(boxes.Messages().empty());

    ERegistryException error(5, "");
    error.ReportError();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text,
              "CRegistry exception CREG_ERROR_VALUENOEXIST: The spesified value does not exist.");
    // MB_ICONMASK isolates the icon bits, which must select the error icon.
    EXPECT_EQ(boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(RegistryTest, NamesAreDataNeverSql)
{
    // The name contains SQL syntax and is used both as a key and as a value name. Reading it back
    // unchanged shows it was stored as plain data.
    const std::string hostile = "x'); DROP TABLE keys; --";
    CRegistry registry;
    registry.OpenKey(TestKey + "\\" + hostile, true);
    registry.WriteString(hostile, hostile);
    std::string text;
    registry.ReadString(hostile, text);
    EXPECT_EQ(text, hostile);
    registry.OpenKey(TestKey, false);
    // Reopening the odd-named key after switching away shows the keys table is still intact.
    EXPECT_NO_THROW(registry.OpenKey(TestKey + "\\" + hostile, false));
}

} // namespace
