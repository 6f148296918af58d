#pragma once

#include "settings/RegistryDatabase.h"
#include "settings/RegistryException.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The program's keys below the current user's root key.
extern const std::string RegistryBasePath;    // "Software\Kelvane\Discora 2001\1.00\"
extern const std::string RegistryVersionPath; // the same key without the trailing backslash
extern const std::string RegistryProductPath; // "Software\Kelvane\Discora 2001"

// The one way the program touches the store: at most one open key, typed
// values of that key, deletion of keys and values. Users create one for a
// single piece of work and let it go; failures are ERegistryException.
class CRegistry
{
public:
    CRegistry();
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Opens `path` below the root key, creating it first when `create` is set.
    void OpenKey(const std::string& path, bool create);
    void CloseKey();

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBinary(const std::string& name, std::span<const uint8_t> data);

    // Leaves `text` unchanged when the value is missing or not a string.
    void ReadString(const std::string& name, std::string& text);
    int32_t ReadInteger(const std::string& name);
    // Sets `size` to the stored byte count and fills the start of `buffer`.
    // A value that is missing, not binary, or larger than `buffer` leaves the
    // buffer as it was.
    void ReadBinary(const std::string& name, std::span<uint8_t> buffer, uint32_t& size);
    bool ValueExists(const std::string& name);

    // Relative to the open key, or to the root key when none is open. A key
    // that still has subkeys is not deleted; failures are ignored.
    void DeleteKey(const std::string& name);
    void DeleteValue(const std::string& name);

private:
    CRegistryDatabase& Database();
    void RequireOpenKey() const;
    CRegistryDatabase::Value ReadTyped(const std::string& name, uint32_t type, int32_t typeError);
    void Write(const std::string& name, uint32_t type, std::span<const uint8_t> data,
               int32_t failure);

    const int64_t rootKey = CRegistryDatabase::RootKey;
    bool keyOpen = false;
    int64_t key = 0;
    std::unique_ptr<CRegistryDatabase> database;
};
