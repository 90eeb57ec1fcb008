#include "topics/browse_sequence.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kavrin {

std::vector<BrowseSequence> browseSequences(std::size_t count, const std::function<const std::string&(std::size_t)>& browseOf)
{
    std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> groups;
    for (std::size_t t = 0; t < count; ++t) {
        const std::string& browse = browseOf(t);
        if (browse.empty())
            continue;
        const std::size_t colon = browse.find(':');
        if (colon == std::string::npos)
            groups[""].push_back({browse, t});
        else
            groups[browse.substr(0, colon)].push_back({browse.substr(colon + 1), t});
    }
    std::vector<BrowseSequence> sequences;
    for (auto& [name, members] : groups) {
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        BrowseSequence& sequence = sequences.emplace_back(BrowseSequence{name, {}});
        for (const auto& member : members)
            sequence.members.push_back(member.second);
    }
    return sequences;
}

} // namespace kavrin
