/*
 * Resolves the program's folders from environment variables, with fixed fallbacks when a variable
 * is unset or empty, and finds a folder entry without regard to case. DataFolder tries these in
 * order: $DISCORA_DATA, a data folder beside the executable (found through /proc/self/exe),
 * share/discora one level above that folder, and finally the built-in install folder. DataPath
 * joins a relative path onto DataFolder. No function here creates a folder; each only computes a
 * path.
 */
#include "settings/Paths.h"

#include "settings/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>

#ifndef DISCORA_INSTALL_DATADIR
// Used only when neither the environment nor the executable's surroundings give a data folder; a
// build may define it beforehand to change it.
#define DISCORA_INSTALL_DATADIR "/usr/local/share/discora"
#endif

namespace fs = std::filesystem;

namespace {

fs::path FromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so DISCORA_DATA= falls through to the next choice.
    return (value && *value) ? fs::path(value) : fs::path();
}

fs::path HomeFolder()
{
    fs::path home = FromEnvironment("HOME");
    return home.empty() ? fs::path("/tmp") : home;
}

fs::path ExecutableFolder()
{
    std::error_code error;
    // Where /proc/self/exe cannot be read, the error yields an empty path and DataFolder skips
    // both executable-relative choices.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

} // namespace

fs::path DataFolder()
{
    if (fs::path fromEnv = FromEnvironment("DISCORA_DATA"); !fromEnv.empty())
        return fromEnv;
    std::error_code error;
    if (fs::path exeFolder = ExecutableFolder(); !exeFolder.empty()) {
        if (fs::is_directory(exeFolder / "data", error))
            return exeFolder / "data";
        // An installed copy moved to another prefix still finds its data.
        if (fs::path shared = exeFolder.parent_path() / "share/discora";
            fs::is_directory(shared, error))
            return shared;
    }
    return fs::path(DISCORA_INSTALL_DATADIR);
}

fs::path DataPath(std::string_view relative)
{
    std::string portable(relative);
    // Backslashes become slashes before joining, so "GFX\Default.bmp" becomes
    // <data>/GFX/Default.bmp.
    std::replace(portable.begin(), portable.end(), '\\', '/');
    return DataFolder() / portable;
}

fs::path ConfigFolder()
{
    fs::path base = FromEnvironment("XDG_CONFIG_HOME");
    return (base.empty() ? HomeFolder() / ".config" : base) / "discora";
}

fs::path UserDataFolder()
{
    fs::path base = FromEnvironment("XDG_DATA_HOME");
    return (base.empty() ? HomeFolder() / ".local/share" : base) / "discora";
}

fs::path TempFolder()
{
    fs::path base = FromEnvironment("TMPDIR");
    return base.empty() ? fs::path("/tmp") : base;
}

std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view name)
{
    std::error_code error;
    // The exact name is tried first, so the usual case needs no folder scan. A folder that cannot
    // be read ends the loop at once and gives nullopt.
    if (fs::exists(folder / name, error))
        return folder / name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (EqualNoCase(it->path().filename().string(), name))
            return it->path();
    }
    return std::nullopt;
}
