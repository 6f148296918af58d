/*
 * Tests how ExtractResourceToFile keeps a table of the resources it has written into the temp
 * folder. A repeated request is served from the table, a new file name moves the written file, the
 * table is capped at MaxResourceFiles, and the files are removed together with the player.
 * ResourcePlayer counts calls to FindResourceData, so a count that does not change shows that a
 * request was answered without writing again. Its TEST type yields four fixed bytes, which lets
 * the table be filled cheaply, while other types reach the real resources.
 */
#include "AudioTestFiles.h"
#include "audio/DirectMusicPlayer.h"
#include "audio/ProgramResources.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Offers any resource of type "TEST", so the table can be filled, and counts
// how often a resource had to be found (that is, written).
class ResourcePlayer : public CDirectMusicPlayer
{
public:
    ~ResourcePlayer() override { Shutdown(); }

    int lookups = 0;

protected:
    // The span returned for TEST points into bytes, so it stays valid only as long as this player
    // exists.
    std::optional<std::span<const std::uint8_t>> FindResourceData(std::string_view type,
                                                                  std::string_view name) override
    {
        ++lookups;
        if (type == "TEST")
            return std::span<const std::uint8_t>(bytes);
        return CDirectMusicPlayer::FindResourceData(type, name);
    }

private:
    const Bytes bytes = {1, 2, 3, 4};
};

class MusicResourceFileTest : public testing::Test
{
protected:
    TempHome home;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(MusicResourceFileTest, TheSameResourceToTheSameFileIsWrittenOnce)
{
    ResourcePlayer player;
    const auto first = player.ExtractResourceToFile("MIDI", "CREDITS", "Credits.mid");
    // Keys and paths compare without regard to case.
    const auto second = player.ExtractResourceToFile("midi", "credits", "CREDITS.MID");
    // The second call matches the first entry regardless of case, so no new lookup is made, but
    // the path returned carries the new spelling.
    EXPECT_EQ(player.lookups, 1);
    EXPECT_EQ(second, TempFolder() / "CREDITS.MID");
    EXPECT_TRUE(fs::exists(first));
}

TEST_F(MusicResourceFileTest, AnotherFileNameRenamesTheWrittenFile)
{
    ResourcePlayer player;
    const auto first = player.ExtractResourceToFile("MIDI", "CREDITS", "Credits.mid");
    const auto moved = player.ExtractResourceToFile("MIDI", "CREDITS", "Music.mid");
    // A different target name for the same key renames the file instead of writing it again: one
    // lookup, the old path gone, the content unchanged.
    EXPECT_EQ(player.lookups, 1);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(ReadBytes(moved), ReadBytes(DataPath("Music/Credits.mid")));
}

TEST_F(MusicResourceFileTest, HundredEntriesAtMostAndAllDeletedWithThePlayer)
{
    std::vector<fs::path> written;
    {
        ResourcePlayer player;
        // Fills every slot in the table with a distinct key.
        for (int i = 0; i < CDirectMusicPlayer::MaxResourceFiles; ++i) {
            const std::string name = "R" + std::to_string(i);
            written.push_back(player.ExtractResourceToFile("TEST", name, name + ".bin"));
            ASSERT_TRUE(fs::exists(written.back()));
        }
        // One key more than the table holds: a path is still returned, but nothing is written
        // there and no lookup is made.
        const auto beyond = player.ExtractResourceToFile("TEST", "R100", "R100.bin");
        EXPECT_EQ(beyond, TempFolder() / "R100.bin");
        EXPECT_FALSE(fs::exists(beyond));
        EXPECT_EQ(player.lookups, CDirectMusicPlayer::MaxResourceFiles);
        // An entry already in the table is still found, and renamed.
        const auto renamed = player.ExtractResourceToFile("TEST", "R5", "Five.bin");
        EXPECT_TRUE(fs::exists(renamed));
        // Tracks the new path so that the final check covers the renamed file, not its old name.
        written[5] = renamed;
    }
    // Destroying the player deleted every file the table held.
    for (const auto& path : written)
        EXPECT_FALSE(fs::exists(path)) << path;
}

TEST_F(MusicResourceFileTest, AMissingResourceWritesNothingAndTheMusicIsNotLoaded)
{
    ResourcePlayer player;
    // A resource that does not exist still yields a path, and loading that path then fails the
    // same way a missing file does.
    const auto path = player.ExtractResourceToFile("MIDI", "NOSUCHTUNE", "Missing.mid");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(player.LoadAndPrepare(path));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "Error: Segment not loaded.");
    EXPECT_FALSE(player.Play(60));
}

TEST_F(MusicResourceFileTest, AFileNameThatLeavesTheFolderIsNotWritten)
{
    ResourcePlayer player;
    const auto path = player.ExtractResourceToFile("MIDI", "CREDITS", "../Credits.mid");
    EXPECT_FALSE(fs::exists(path));
    // Zero lookups means the name was refused before the resource was even searched for.
    EXPECT_EQ(player.lookups, 0);
}

TEST_F(MusicResourceFileTest, ALinkInTheWayIsReplacedNotWrittenThrough)
{
    const auto victim = home.Root() / "victim.txt";
    WriteBytes(victim, {'k', 'e', 'e', 'p'});
    // A symlink under the target name points at a file outside the temp folder. Extraction must
    // replace the link and leave the victim's bytes intact.
    fs::create_symlink(victim, TempFolder() / "Credits.mid");
    ResourcePlayer player;
    const auto path = player.ExtractResourceToFile("MIDI", "CREDITS", "Credits.mid");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadBytes(path), ReadBytes(DataPath("Music/Credits.mid")));
}
