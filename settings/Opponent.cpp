#include "settings/Opponent.h"

#include "settings/Registry.h"

namespace {
// A stored name too long for the labels is cut at a character boundary.
std::string Bounded(std::string name)
{
    if (name.size() <= MaxSecondNameBytes)
        return name;
    size_t end = MaxSecondNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}
} // namespace

OpponentChoice LoadOpponentChoice(const std::string& player)
{
    OpponentChoice choice;
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        choice.person = registry.ReadInteger("Opponent") == 1;
        std::string name;
        registry.ReadString("SecondPlayer", name);
        choice.secondName = Bounded(name);
    } catch (const ERegistryException&) {
        // Not stored yet: what was read so far stands, the rest is default.
    }
    return choice;
}

bool SaveOpponentChoice(const std::string& player, const OpponentChoice& choice)
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        registry.WriteInteger("Opponent", choice.person ? 1 : 0);
        registry.WriteString("SecondPlayer", Bounded(choice.secondName));
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}
