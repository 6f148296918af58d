// libFuzzer target: any text given to the REGEDIT4 import is either refused
// or written, never a crash; what was written exports and imports again.

#include "settings/RegistryText.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

// One store for the whole run, removed when the run ends.
struct FuzzStore
{
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("discora-fuzz-registry-" + std::to_string(getpid()) + ".sqlite3");
    CRegistryDatabase database{file};
    ~FuzzStore()
    {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzStore store;
    CRegistryDatabase& database = store.database;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ImportRegistryText(database, text).ok)
        return 0;
    const RegistryTextResult exported = ExportRegistryText(database, "");
    if (exported.ok && !ImportRegistryText(database, exported.text).ok)
        std::abort();
    return 0;
}
