/*
 * Runs the registry tool as a separate program against the private home directory and checks its
 * exit status and text output. Exporting, wiping the store and importing the export must give back
 * the same export, and a key path in any letter case can be exported alone. A malformed import
 * must fail and leave the store empty.
 */
#include "settings/Registry.h"

#include "support/TempHome.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

ToolRun RunTool(const std::string& arguments)
{
    // The global RunTool is called explicitly, since the local wrapper has the same name.
    return ::RunTool(DISCORA_REG, arguments);
}

TEST(DiscoraRegToolTest, ExportDeleteImportGivesBackTheStore)
{
    TempHome home;
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + std::string("Player1"), true);
        registry.WriteString("Board", "Default.bmp");
        registry.WriteInteger("Sound", 1);
        registry.WriteBinary("WindowsPos", std::vector<uint8_t>(44, 0x2c));
    }
    const ToolRun exported = RunTool("export");
    ASSERT_EQ(exported.status, 0);
    const auto file = home.Root() / "backup.reg";
    std::ofstream(file, std::ios::binary) << exported.output;

    // Removing the program's config directory wipes the whole store, so the following import is
    // the only source of the data.
    std::filesystem::remove_all(home.ConfigHome() / "discora");
    ASSERT_EQ(RunTool("import '" + file.string() + "'").status, 0);
    EXPECT_EQ(RunTool("export").output, exported.output);

    // The path is given in lower case, but the output keeps the stored spelling of the key.
    const ToolRun part = RunTool("export 'software\\kelvane\\discora 2001\\1.00\\player1'");
    EXPECT_EQ(part.status, 0);
    // rfind with position 0 only matches at the start, so this checks the output begins with the
    // header, the key and its first value.
    EXPECT_EQ(part.output.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Discora "
                                "2001\\1.00\\Player1]\n\"Board\"=\"Default.bmp\"\n",
                                0),
              0u);
}

TEST(DiscoraRegToolTest, MalformedImportIsRefusedAndWritesNothing)
{
    TempHome home;
    const auto file = home.Root() / "bad.reg";
    std::ofstream(file, std::ios::binary) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\A]\n"
                                             "\"ok\"=dword:00000001\n\"bad\"=dword:xyz\n";
    // One bad value fails the whole import with status 1, and the export after it shows that the
    // valid "ok" line was not written either.
    EXPECT_EQ(RunTool("import '" + file.string() + "' 2>/dev/null").status, 1);
    EXPECT_EQ(RunTool("export").output, "REGEDIT4\n\n");
    EXPECT_EQ(RunTool("export 'Software\\A' 2>/dev/null").status, 1);
    // Giving the tool no command at all yields status 2, unlike the status 1 of a failed command.
    EXPECT_EQ(RunTool("2>/dev/null").status, 2);
}

} // namespace
