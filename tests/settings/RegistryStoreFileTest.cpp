/*
 * Checks how the registry treats its SQLite file on disk. A new store must be readable and
 * writable by its owner only, and it must use write-ahead logging. A file that is not a database,
 * a database with other tables or another application id, and a store with damaged pages are each
 * renamed with a damaged- suffix and replaced by a working store, without any message box. The
 * fixture provides a temporary home, records message boxes, and offers helpers that write raw
 * files, build foreign databases with plain sqlite3, and list the renamed files.
 */
#include "settings/Registry.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class RegistryStoreFileTest : public ::testing::Test
{
protected:
    fs::path StoreFile() const { return home.ConfigHome() / "discora" / "registry.sqlite3"; }

    void WriteFile(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<fs::path> SetAsideFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(StoreFile().parent_path())) {
            // SQLite may leave -wal and -shm companions next to a renamed database, so only the
            // main renamed files are counted.
            if (entry.path().filename().string().starts_with("registry.sqlite3.damaged-") &&
                !entry.path().string().ends_with("-wal") &&
                !entry.path().string().ends_with("-shm"))
                found.push_back(entry.path());
        }
        return found;
    }

    // Each test that plants a bad file calls this afterwards, to make the registry open the store
    // and to show a value still round-trips.
    void WriteAndReadBack()
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        registry.WriteInteger("Sound", 1);
        EXPECT_EQ(registry.ReadInteger("Sound"), 1);
    }

    void MakeForeignDatabase(const char* sql)
    {
        fs::create_directories(StoreFile().parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

TEST_F(RegistryStoreFileTest, NewStoreIsTheUsersOwnAndUsesWriteAheadLogging)
{
    WriteAndReadBack();
    // Only the owner's read and write bits may be set. Masking with fs::perms::all drops any
    // special bits.
    EXPECT_EQ(fs::status(StoreFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // A second connection reads the journal mode kept in the database file itself, so "wal" shows
    // the registry switched it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(RegistryStoreFileTest, FileThatIsNoDatabaseIsSetAsideAndKept)
{
    const std::string garbage = "This is not a database at all, just some text.\n";
    WriteFile(StoreFile(), garbage);
    WriteAndReadBack();
    const auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The renamed file keeps the garbage byte for byte.
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryStoreFileTest, ForeignDatabaseIsSetAsideUntouched)
{
    // A valid SQLite file with unrelated tables must be moved aside unchanged, not altered or
    // emptied.
    MakeForeignDatabase("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');");
    const std::string before = ReadFile(StoreFile());
    WriteAndReadBack();
    const auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), before);
}

TEST_F(RegistryStoreFileTest, DatabaseOfAnotherApplicationIdIsSetAside)
{
    // This file has no tables, only an application id of 1234, and it is still moved aside.
    MakeForeignDatabase("PRAGMA application_id=1234;");
    WriteAndReadBack();
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

TEST_F(RegistryStoreFileTest, DamagedStoreIsSetAsideAndAFreshOneMade)
{
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        // 200 values of 200 bytes make the file grow well beyond 8192 bytes, which the assertion
        // below relies on.
        for (int i = 0; i < 200; ++i)
            registry.WriteString("Value" + std::to_string(i), std::string(200, 'x'));
    }
    // Overwrite the middle of the file, past the header: pages of the tables.
    std::string bytes = ReadFile(StoreFile());
    ASSERT_GT(bytes.size(), 8192u);
    // Every seventh byte from offset 4096 on is overwritten. The first 4096 bytes and the last 100
    // are left intact.
    for (std::size_t i = 4096; i < bytes.size() - 100; i += 7)
        bytes[i] = static_cast<char>(0xA5);
    // Removing the WAL and shared-memory files means only the damaged main file is read when the
    // store is opened again.
    fs::remove(fs::path(StoreFile().string() + "-wal"));
    fs::remove(fs::path(StoreFile().string() + "-shm"));
    WriteFile(StoreFile(), bytes);

    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    // The replacement store starts empty, so nothing written before the damage can be found.
    EXPECT_FALSE(registry.ValueExists("Value1"));
    EXPECT_EQ(SetAsideFiles().size(), 1u);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(RegistryStoreFileTest, EachDamagedFileGetsItsOwnName)
{
    // Two bad files in a row must get different names, so the second rename does not overwrite the
    // first.
    WriteFile(StoreFile(), "first damaged file, longer than a header would be.....");
    WriteAndReadBack();
    WriteFile(StoreFile(), "second damaged file, longer than a header would be....");
    WriteAndReadBack();
    EXPECT_EQ(SetAsideFiles().size(), 2u);
}

TEST_F(RegistryStoreFileTest, EmptyFileBecomesAStore)
{
    // A zero-length file is taken as a new store rather than moved aside.
    WriteFile(StoreFile(), "");
    WriteAndReadBack();
    EXPECT_TRUE(SetAsideFiles().empty());
}

} // namespace
