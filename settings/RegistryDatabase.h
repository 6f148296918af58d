#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// Value types of the store; their numbers are fixed.
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// The store behind CRegistry: one SQLite database per user holding a tree of
// keys (names compare without regard to case) with typed values of exact
// bytes. Writes take the write lock up front and wait for a busy database, so
// two copies of the game can share the file; a file that is not a store of
// ours, or is damaged, is renamed aside and a fresh store is made.
class CRegistryDatabase
{
public:
    // Raised for any failure of the database; CRegistry turns it into its own code.
    class Failure : public std::runtime_error
    {
    public:
        explicit Failure(const std::string& what, int sqliteCode = 0)
            : std::runtime_error(what), sqliteCode(sqliteCode)
        {}
        int SqliteCode() const { return sqliteCode; }

    private:
        int sqliteCode;
    };

    struct Value
    {
        uint32_t type = 0;
        std::vector<uint8_t> data;
    };
    struct NamedValue
    {
        std::string name;
        Value value;
    };
    struct SubKey
    {
        int64_t id = 0;
        std::string name;
    };

    // The current user's root key (HKEY_CURRENT_USER).
    static constexpr int64_t RootKey = 1;
    // Key names are at most this long, as in the registry.
    static constexpr std::size_t MaxKeyNameLength = 255;

    // $XDG_CONFIG_HOME/discora/registry.sqlite3
    static std::filesystem::path StorePath();

    explicit CRegistryDatabase(const std::filesystem::path& file = StorePath());
    ~CRegistryDatabase();
    CRegistryDatabase(const CRegistryDatabase&) = delete;
    CRegistryDatabase& operator=(const CRegistryDatabase&) = delete;

    // Key paths are names separated by backslashes, relative to `base`; one
    // trailing backslash is allowed. An empty path names `base` itself.
    std::optional<int64_t> FindKey(int64_t base, std::string_view path);
    // Creates the missing keys along the path; nullopt when the path is not valid.
    std::optional<int64_t> CreateKey(int64_t base, std::string_view path);
    // False when the key is missing, is the root, or still has subkeys.
    bool DeleteKey(int64_t base, std::string_view path);
    // Deletes the key with all its subkeys and values; false when it is missing.
    bool DeleteTree(int64_t base, std::string_view path);

    std::optional<Value> ReadValue(int64_t key, std::string_view name);
    // Fails when the key no longer exists.
    void WriteValue(int64_t key, std::string_view name, uint32_t type,
                    std::span<const uint8_t> data);
    bool DeleteValue(int64_t key, std::string_view name);

    // Subkeys ordered by name without regard to case; values in the order
    // they were first written.
    std::vector<SubKey> SubKeys(int64_t key);
    std::vector<NamedValue> Values(int64_t key);

    // Runs `work` in one write transaction, taken up front; calls inside it
    // join the transaction. Anything thrown rolls everything back.
    template <class Work> void Write(Work&& work)
    {
        const bool outermost = BeginWrite();
        try {
            work();
        } catch (...) {
            if (outermost)
                Rollback();
            throw;
        }
        if (outermost)
            Commit();
    }

private:
    enum class OpenResult
    {
        Ready,
        NotOurs
    };

    void Open();
    struct FileState
    {
        int64_t applicationId = 0;
        int64_t version = 0;
        int64_t objects = 0;
    };
    struct FileIdentity
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    OpenResult Prepare();
    FileState ReadFileState();
    OpenResult Initialise();
    void Close();
    void SetAside();
    bool BeginWrite();
    void Commit();
    void Rollback();
    void Execute(const char* sql);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    // The file this connection opened, to tell it from one made since.
    std::optional<FileIdentity> openedFile;
};
