/*
 * Checks how the choice of opponent, a person or the computer, and the second player's name are
 * loaded and saved under each player's own key. It covers three cases: a key written before this
 * choice existed, two players kept apart, and a hand-stored name longer than the limit.
 */
#include "settings/Opponent.h"
#include "settings/Registry.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// The key exists, but it has no opponent value: loading must fall back to the computer with an
// empty name, and show no message box.
TEST(Opponent, APlayerFromBeforeTheChoicePlaysTheComputerSilently)
{
    TempHome home;
    MessageBoxRecorder boxes;
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        registry.WriteInteger("ShowMoves", 1);
    }
    const OpponentChoice choice = LoadOpponentChoice("Player1");
    EXPECT_FALSE(choice.person);
    EXPECT_EQ(choice.secondName, "") << "the window's default name, in the user's language";
    EXPECT_TRUE(boxes.Messages().empty()) << "a missing value is no error to show";
}

TEST(Opponent, KeptPerPlayer)
{
    TempHome home;
    ASSERT_TRUE(SaveOpponentChoice("Anna", {true, "Jörg"}));
    // Bert's choice is saved right after Anna's to show that it does not overwrite hers.
    ASSERT_TRUE(SaveOpponentChoice("Bert", {false, ""}));
    const OpponentChoice anna = LoadOpponentChoice("Anna");
    EXPECT_TRUE(anna.person);
    EXPECT_EQ(anna.secondName, "Jörg");
    EXPECT_FALSE(LoadOpponentChoice("Bert").person);
}

// A name stored by hand past the limit is cut, never inside a character.
TEST(Opponent, ALongStoredNameIsCutAtACharacter)
{
    TempHome home;
    // Thirty ASCII bytes followed by two 2-byte characters make 34 bytes. The byte limit falls
    // inside the first ä, so both are dropped whole rather than leaving half a character.
    const std::string name = std::string(30, 'a') + "ää";
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        registry.WriteInteger("Opponent", 1);
        registry.WriteString("SecondPlayer", name);
    }
    EXPECT_EQ(LoadOpponentChoice("Player1").secondName, std::string(30, 'a'));
}

} // namespace
