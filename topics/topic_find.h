#pragma once
// Finding and replacing text in the topics' fields, on the node texts themselves: a search over a hundred
// thousand topics makes no string per topic. A body is searched in the text the reader sees (the body model's
// runs, control words and hidden text gone) unless its raw RTF is asked for. Standard C++ only.
#include "topics/topic_tree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

enum class FindField : std::uint8_t { Title, Id, Keywords, Body };
inline constexpr std::size_t findFieldCount = 4;

// How messages name the field ("title", "ID", "keywords", "body").
const char* findFieldName(FindField field);
// The node holding that field of a complete topic node (the topic node itself for the title).
const Node& findFieldNode(const Node& topic, FindField field);
Node& findFieldNode(Node& topic, FindField field);

struct FindQuery {
    std::string text; // code-page bytes
    bool matchCase = false;
    bool wholeWord = false;
    bool rawBody = false;            // bodies as their RTF, control words and all
    std::optional<FindField> field;  // one kind of field; all four when empty
};

// A match in one topic: its field and the stored bytes it covers. In a body read as the reader sees it, they
// run from the first visible character's bytes to the last's, so markup inside the match lies within.
struct FindMatch {
    FindField field = FindField::Title;
    std::size_t start = 0;
    std::size_t length = 0;
    bool placed = true; // false: some of its characters could not be told apart from the markup around them
    bool operator==(const FindMatch&) const = default;
};

// The characters of a stored body a reader sees, each with the stored bytes it comes from. Paragraphs, tabs,
// line breaks and pictures stand as a line end with no bytes, so no match runs across them.
struct VisibleBody {
    struct Span {
        std::size_t start = 0;
        std::size_t length = 0; // 0: a separator, or a character whose bytes could not be told
    };
    std::string text;
    std::vector<Span> spans; // one per byte of text
};
VisibleBody visibleBody(std::string_view storedBody);

class TopicFinder {
public:
    explicit TopicFinder(FindQuery query);

    const FindQuery& query() const { return query_; }
    bool empty() const { return needle_.empty(); }
    bool searches(FindField field) const { return !query_.field || *query_.field == field; }

    // The matches of a topic node with its five field nodes, by field and then in order; nothing for any
    // other node. With `first`, it stops at the first match.
    std::vector<FindMatch> matches(const Node& topic, bool first = false) const;

private:
    // The next match in `text` at or after `from`, whole words only when asked; npos when there is none.
    std::size_t next(std::string_view text, std::size_t from) const;
    std::size_t nextBytes(std::string_view text, std::size_t from) const;
    bool fieldMatches(std::string_view text, FindField field, bool first, std::vector<FindMatch>& out) const;
    // Whether the reader could see the needle in a body with no escapes, its first byte one that no markup
    // makes: some place starts the needle and runs on to its end, over braces and control words, or to markup
    // the quick test leaves to the body model.
    bool maySplitOrMatch(std::string_view body) const;
    bool bodyMatches(std::string_view body, bool first, std::vector<FindMatch>& out) const;

    FindQuery query_;
    std::string needle_; // folded when the case does not count
    char other_ = 0;     // the first byte's other case, or the first byte itself
    // The needle's letters and digits, each once with its other case: such a character comes only from the
    // byte itself or an escape, so a body holding neither cannot show the needle.
    std::vector<std::pair<char, char>> letters_;
    mutable std::string expanded_; // reused: a body as the RTF topic file holds it
    mutable std::string loose_;    // reused: that text without its markup, for the quick test
};

// The field's stored text with each of `matches` (all in that field, in order, not overlapping) replaced by
// `replacement`, code-page bytes. In a body read as the reader sees it, the replacement goes where a match's
// first visible character stood, its other visible characters go and the markup between them stays; "\", "{"
// and "}" of the replacement are written as RTF escapes. Nothing when a match is not `placed`.
std::optional<std::string> replaceMatches(std::string_view text, FindField field,
                                          const std::vector<FindMatch>& matches, std::string_view replacement,
                                          bool rawBody);

} // namespace kavrin
