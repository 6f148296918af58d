#pragma once

#include "settings/RegistryDatabase.h"

#include <optional>
#include <string>
#include <string_view>

// The store as text, in the registry's export format ("REGEDIT4"): a line
// "[HKEY_CURRENT_USER\path]" per key, then its values as "name"="text",
// "name"=dword:0000000a or "name"=hex:2c,00,... (hex(1): for a string that the
// quoted form cannot hold exactly). A user can see, keep and restore what the
// game stores; importing an export gives back every key and value byte for byte.

struct RegistryTextResult
{
    bool ok = false;
    std::string text;  // the export
    int line = 0;      // where an import was refused (0: not a line's fault)
    std::string error; // why it failed
};

// Exports `key` (a path below HKEY_CURRENT_USER, which may also be written in
// front) with everything below it; an empty key exports the whole store.
RegistryTextResult ExportRegistryText(CRegistryDatabase& database, std::string_view key);

// Reads the whole text first and writes it in one transaction: a text with any
// malformed line is refused with that line's number and nothing is written.
// "[-key]" deletes a key with everything below it and "name"=- deletes a value.
RegistryTextResult ImportRegistryText(CRegistryDatabase& database, std::string_view text);
