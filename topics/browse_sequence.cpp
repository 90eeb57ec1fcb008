#include "topics/browse_sequence.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace kavrin {

std::vector<BrowseSequence> browseSequences(std::size_t count,
                                            const std::function<std::string_view(std::size_t)>& browseOf)
{
    // Views of the texts, which stay where they are for the call. Topics of a group mostly come in their
    // order, and one after another: the sort and the look-up of the group are then passed over.
    struct Member {
        std::string_view key;
        std::size_t topic;
    };
    std::map<std::string_view, std::vector<Member>> groups;
    std::vector<Member>* last = nullptr;
    std::string_view lastName;
    for (std::size_t t = 0; t < count; ++t) {
        const std::string_view browse = browseOf(t);
        if (browse.empty())
            continue;
        const std::size_t colon = browse.find(':');
        const std::string_view name = colon == std::string_view::npos ? std::string_view() : browse.substr(0, colon);
        if (!last || name != lastName) {
            last = &groups[name];
            lastName = name;
        }
        last->push_back({colon == std::string_view::npos ? browse : browse.substr(colon + 1), t});
    }
    std::vector<BrowseSequence> sequences;
    for (auto& [name, members] : groups) {
        const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
        if (!std::is_sorted(members.begin(), members.end(), byKey))
            std::stable_sort(members.begin(), members.end(), byKey);
        BrowseSequence& sequence = sequences.emplace_back(BrowseSequence{std::string(name), {}});
        sequence.members.reserve(members.size());
        for (const Member& member : members)
            sequence.members.push_back(member.topic);
    }
    return sequences;
}

} // namespace kavrin
