#pragma once
// The browse sequences of a help file: "group:key" chains the topics of a group by key, a browse text
// without ":" is a key of the unnamed group; equal keys keep the tree's order, groups go by name. Popups (an
// empty browse text) take no part.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

struct BrowseSequence {
    std::string group;                // "" for the unnamed group
    std::vector<std::size_t> members; // topic indexes, in browse order
};

// `browseOf(i)` is the browse text of topic i, for i below `count`; each stays in place until the call returns.
std::vector<BrowseSequence> browseSequences(std::size_t count,
                                            const std::function<std::string_view(std::size_t)>& browseOf);

} // namespace kavrin
