#pragma once
// The help file of a topic tree: each topic's title, heading and body, read by the markup parser, walked into
// the help file's own writer (hlp/hlp_format.h), with the notes that name the topic file's lines. Pure:
// topics, the RTF header and a title in, the file's bytes out.
#include "hlp/hlp_format.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

struct SourceTopic {
    Topic topic;
    std::size_t line = 0;        // the topic file's line of the title
    std::size_t headingLine = 0; // of the heading field
    std::size_t bodyLine = 0;    // of the body field
};

// The topics of the tree in order, with their lines; a node with fewer than five field nodes throws the
// list-index error.
std::vector<SourceTopic> gatherSourceTopics(const TopicTree& tree);

struct Note {
    bool error = false;
    std::size_t line = 0;
    std::string message; // code-page bytes: it quotes the topic's own text
};

// A line of the map file: the number an application asks for the topic of this ID by.
struct MapEntry {
    std::string id;
    std::uint32_t number = 0;
    std::size_t line = 0; // of the map file
};

struct HelpOptions {
    std::string title;          // the viewer's caption, code-page bytes
    std::uint32_t genDate = 0;  // seconds since 1970
    std::vector<MapEntry> map = {};
};

struct HelpBuild {
    std::optional<std::string> bytes; // nothing when a note is an error or there are no topics
    std::vector<Note> notes;          // in line order
    std::vector<Note> mapNotes;       // lines of the map file, in line order
};

HelpBuild compileHelpFile(const std::vector<SourceTopic>& topics, std::string_view header, const HelpOptions& options);

} // namespace kavrin::hlp
