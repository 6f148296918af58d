/*
 * Fixture for preferences sheet tests. Its constructor points the program's data-folder
 * environment variable at a folder under a temporary home and creates the program and user board
 * folders; its destructor destroys the sheet and then restores the variable. The sheet is built
 * lazily on the first Sheet() call from the profile, server, board name and skip flag held here,
 * so tests set those fields before touching the sheet and read them back after accept, reject or
 * reset. The registry helpers open keys without creating them and report absent when an
 * ERegistryException is thrown.
 */
#pragma once

#include "settings/PlayerData.h"
#include "settings/Registry.h"
#include "settings/ServerSetup.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "ui/prefs/PreferencesSheet.h"

#include <QColor>
#include <QImage>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A sheet over a fresh home and a data folder of the test's own, with the
// window's objects it edits, and every message box recorded.
class PreferencesSheetTest : public ::testing::Test
{
protected:
    PreferencesSheetTest()
    {
        // Whether the variable was set at all is kept apart from its value, so an unset variable
        // is unset again later rather than left empty.
        const char* old = std::getenv("DISCORA_DATA");
        hadData = old != nullptr;
        oldData = old ? old : "";
        setenv("DISCORA_DATA", DataFolder().c_str(), 1);
        std::filesystem::create_directories(DataFolder() / "GFX");
        std::filesystem::create_directories(UserBoards());
    }
    ~PreferencesSheetTest() override
    {
        // The sheet is destroyed while the test's data folder is still in force, before the
        // variable is put back.
        sheet.reset();
        if (hadData)
            setenv("DISCORA_DATA", oldData.c_str(), 1);
        else
            unsetenv("DISCORA_DATA");
    }

    std::filesystem::path DataFolder() const { return home.Root() / "program-data"; }
    std::filesystem::path Boards() const { return DataFolder() / "GFX"; }
    // User boards sit under the home's data directory, apart from the program's own folder under
    // the root.
    std::filesystem::path UserBoards() const { return home.DataHome() / "discora" / "GFX"; }

    // Writes a bitmap tile of the given size.
    static void MakeTile(const std::filesystem::path& file, int width, int height,
                         QColor colour = Qt::darkGreen)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // ASSERT in a void helper returns only from the helper, and the test goes on after a
        // failed save.
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
    }

    static bool KeyExists(const std::string& path)
    {
        try {
            CRegistry registry;
            // false opens the key without creating it; a missing key throws, which these helpers
            // report as absent.
            registry.OpenKey(path, false);
            return true;
        } catch (const ERegistryException&) {
            return false;
        }
    }
    static bool ValueExists(const std::string& path, const std::string& name)
    {
        try {
            CRegistry registry;
            registry.OpenKey(path, false);
            return registry.ValueExists(name);
        } catch (const ERegistryException&) {
            return false;
        }
    }
    static std::string PlayerKey() { return RegistryBasePath + CurrentPlayerName; }

    CPreferencesSheet& Sheet()
    {
        // Built on first use, so fields set before this point are what the sheet starts from.
        if (!sheet)
            sheet = std::make_unique<CPreferencesSheet>(nullptr, PreferencesData{
                                                                     profile,
                                                                     server,
                                                                     boardFileName,
                                                                     skipSaveOnExit,
                                                                 });
        return *sheet;
    }
    void ShowPage(int index) { Sheet().Pages()->setCurrentIndex(index); }
    template <typename T> T* Find(const char* name) { return Sheet().findChild<T*>(name); }

    TempHome home;
    MessageBoxRecorder messages;
    CPlayerData profile;
    ServerSetup server;
    std::string boardFileName = "Default.bmp";
    bool skipSaveOnExit = false;

private:
    bool hadData = false;
    std::string oldData;
    std::unique_ptr<CPreferencesSheet> sheet;
};
