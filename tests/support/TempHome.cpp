/*
 * Creates a unique folder with mkdtemp and points the three XDG and temp variables at its config,
 * data and tmp subfolders, after saving their old values. On destruction it restores the variables
 * and deletes the folder tree.
 */
#include "TempHome.h"

#include <cstdlib>
#include <stdexcept>

namespace {
const char* const kVariables[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"};
}

TempHome::TempHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "discora-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string in place, so pattern then holds the created path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    const std::filesystem::path dirs[3] = {ConfigHome(), DataHome(), root / "tmp"};
    for (int i = 0; i < 3; ++i) {
        const char* old = std::getenv(kVariables[i]);
        saved[i] = {kVariables[i], old != nullptr, old ? old : ""};
        std::filesystem::create_directories(dirs[i]);
        setenv(kVariables[i], dirs[i].c_str(), 1);
    }
}

TempHome::~TempHome()
{
    for (const Saved& s : saved) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
    std::error_code ignored;
    // The error_code swallows any failure, so a leftover file cannot make the destructor throw.
    std::filesystem::remove_all(root, ignored);
}
