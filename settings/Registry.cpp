/*
 * Implements CRegistry on top of a CRegistryDatabase that is opened on first use, turning each
 * database Failure into an ERegistryException with a CREG code. One key may be open at a time:
 * OpenKey records its row id, and the value calls work on it. The delete calls use the root key
 * instead when no key is open. Integers are stored as four little-endian bytes typed REG_DWORD,
 * and strings as REG_SZ with a trailing NUL. ReadString, ReadBinary, DeleteKey and DeleteValue
 * show their own failures; the other calls throw them.
 */
#include "settings/Registry.h"

#include <algorithm>

// The trailing separator lets a player name be appended directly. SplitKeyPath drops one trailing
// separator, so this path and RegistryVersionPath name the same key.
const std::string RegistryBasePath = "Software\\Kelvane\\Discora 2001\\1.00\\";
const std::string RegistryVersionPath = "Software\\Kelvane\\Discora 2001\\1.00";
const std::string RegistryProductPath = "Software\\Kelvane\\Discora 2001";

namespace {

[[noreturn]] void Raise(int32_t code)
{
    // Every failure raised here carries only its code, with an empty message.
    throw ERegistryException(code, std::string());
}

} // namespace

CRegistry::CRegistry() = default;

CRegistry::~CRegistry()
{
    // A destructor must not throw, so any registry failure during closing is swallowed.
    try {
        CloseKey();
    } catch (const ERegistryException&) {
    }
}

// The database is opened on first use, so constructing a CRegistry never fails.
CRegistryDatabase& CRegistry::Database()
{
    if (!database)
        database = std::make_unique<CRegistryDatabase>();
    return *database;
}

void CRegistry::OpenKey(const std::string& path, bool create)
{
    // Any key already open is dropped first, so a failing OpenKey leaves no key open.
    CloseKey();
    std::optional<int64_t> opened;
    if (create) {
        try {
            // CreateKey gives nullopt for a malformed path (an empty component, or a name longer
            // than the maximum) or a missing base; both raise CREATEKEY like a database failure.
            if (!Database().CreateKey(rootKey, path))
                Raise(CREG_ERROR_CREATEKEY);
        } catch (const CRegistryDatabase::Failure&) {
            Raise(CREG_ERROR_CREATEKEY);
        }
    }
    try {
        // The key is looked up even after creating it, because the id CreateKey returns is not
        // kept.
        opened = Database().FindKey(rootKey, path);
    } catch (const CRegistryDatabase::Failure&) {
        Raise(CREG_ERROR_OPENKEY);
    }
    if (!opened)
        Raise(CREG_ERROR_OPENKEY);
    key = *opened;
    keyOpen = true;
}

// Nothing stays locked while a key is open, so closing cannot fail.
void CRegistry::CloseKey()
{
    keyOpen = false;
}

void CRegistry::RequireOpenKey() const
{
    if (!keyOpen)
        Raise(CREG_ERROR_KEYNOTOPEN);
}

void CRegistry::Write(const std::string& name, uint32_t type, std::span<const uint8_t> data,
                      int32_t failure)
{
    RequireOpenKey();
    try {
        Database().WriteValue(key, name, type, data);
    } catch (const CRegistryDatabase::Failure&) {
        Raise(failure);
    }
}

void CRegistry::WriteString(const std::string& name, const std::string& value)
{
    // A string is stored up to its first NUL, with that NUL.
    const std::string text = value.substr(0, value.find('\0'));
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
    // The length includes the NUL that c_str provides, so "abc" is stored as 4 bytes.
    Write(name, REG_SZ, std::span(bytes, text.size() + 1), CREG_ERROR_WRITESTRING);
}

void CRegistry::WriteInteger(const std::string& name, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    // The byte order is fixed little-endian whatever the host, matching how ReadInteger rebuilds
    // the value.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    Write(name, REG_DWORD, bytes, CREG_ERROR_WRITEINTEGER);
}

void CRegistry::WriteBinary(const std::string& name, std::span<const uint8_t> data)
{
    Write(name, REG_BINARY, data, CREG_ERROR_WRITEBINARY);
}

CRegistryDatabase::Value CRegistry::ReadTyped(const std::string& name, uint32_t type,
                                              int32_t typeError)
{
    RequireOpenKey();
    std::optional<CRegistryDatabase::Value> value;
    try {
        value = Database().ReadValue(key, name);
    } catch (const CRegistryDatabase::Failure&) {
        Raise(CREG_ERROR_VALUENOEXIST);
    }
    if (!value)
        Raise(CREG_ERROR_VALUENOEXIST);
    // A value of another type raises the caller's type error rather than being reinterpreted.
    if (value->type != type)
        Raise(typeError);
    return std::move(*value);
}

void CRegistry::ReadString(const std::string& name, std::string& text)
{
    try {
        const auto value = ReadTyped(name, REG_SZ, CREG_TYPEERROR_NOTSTRING);
        // Bytes after the first NUL are ignored, and a value with no NUL is taken whole.
        const auto end = std::find(value.data.begin(), value.data.end(), uint8_t{0});
        text.assign(value.data.begin(), end);
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
}

int32_t CRegistry::ReadInteger(const std::string& name)
{
    const auto value = ReadTyped(name, REG_DWORD, CREG_TYPEERROR_NOTINTEGER);
    // A DWORD value whose length is not 4 is treated as missing.
    if (value.data.size() != 4)
        Raise(CREG_ERROR_VALUENOEXIST);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(value.data[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void CRegistry::ReadBinary(const std::string& name, std::span<uint8_t> buffer, uint32_t& size)
{
    try {
        const auto value = ReadTyped(name, REG_BINARY, CREG_TYPEERROR_NOTINTEGER);
        // The size is set before the length check, so a refused value that is too large still
        // reports its stored byte count.
        size = static_cast<uint32_t>(value.data.size());
        // Only a value changed from outside can be larger than the record it is
        // read into; it is refused rather than written past the record.
        if (value.data.size() > buffer.size())
            Raise(CREG_ERROR_VALUENOEXIST);
        std::copy(value.data.begin(), value.data.end(), buffer.begin());
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
}

bool CRegistry::ValueExists(const std::string& name)
{
    RequireOpenKey();
    try {
        // A store failure raises VALUENOEXIST instead of returning false.
        return Database().ReadValue(key, name).has_value();
    } catch (const CRegistryDatabase::Failure&) {
        Raise(CREG_ERROR_VALUENOEXIST);
    }
}

void CRegistry::DeleteKey(const std::string& name)
{
    try {
        bool deleted = false;
        try {
            // A database failure counts like a refusal, so both end in the same DELETEKEY message.
            deleted = Database().DeleteKey(keyOpen ? key : rootKey, name);
        } catch (const CRegistryDatabase::Failure&) {
        }
        if (!deleted)
            Raise(CREG_ERROR_DELETEKEY);
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
}

void CRegistry::DeleteValue(const std::string& name)
{
    try {
        bool deleted = false;
        try {
            // A value that was not there (zero rows deleted) shows DELETEVALUE, just like a store
            // failure.
            deleted = Database().DeleteValue(keyOpen ? key : rootKey, name);
        } catch (const CRegistryDatabase::Failure&) {
        }
        if (!deleted)
            Raise(CREG_ERROR_DELETEVALUE);
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
}
