#include "strings/OwnStrings.h"

#include <algorithm>
#include <vector>

namespace {

// The table is assembled from one file per contributor, so that each adds its
// texts without touching another's file. The files stay in table order.
// clang-format off
constexpr OwnString kOwnStrings[] = {
#include "strings/texts/numbered.inc"
#include "strings/texts/widgets.inc"
#include "strings/texts/window.inc"
#include "strings/texts/extras.inc"
#include "strings/texts/settings.inc"
#include "strings/texts/net.inc"
#include "strings/texts/record.inc"
#include "strings/texts/multiplayer.inc"
#include "strings/texts/assist.inc"
};
// clang-format on

// Sorted by id for lookups; with duplicate ids the first listed wins, and a
// test keeps the table free of them.
const std::vector<OwnString>& SortedStrings()
{
    static const std::vector<OwnString> sorted = [] {
        std::vector<OwnString> table(std::begin(kOwnStrings), std::end(kOwnStrings));
        std::stable_sort(table.begin(), table.end(),
                         [](const OwnString& a, const OwnString& b) { return a.id < b.id; });
        return table;
    }();
    return sorted;
}

} // namespace

std::span<const OwnString> OwnStringTable()
{
    return kOwnStrings;
}

const char* FindOwnString(int id)
{
    const std::vector<OwnString>& table = SortedStrings();
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const OwnString& entry, int key) { return entry.id < key; });
    return (it != table.end() && it->id == id) ? it->text : nullptr;
}
