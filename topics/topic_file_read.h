#pragma once
// Reading a topic file from disc in pieces, so a big file is never held whole beside its tree.
#include "topics/topic_tree.h"

#include <cstdint>
#include <optional>

namespace kavrin {

class FileBytes;
class Progress;

// Replaces the tree's content with the file's tree, as readTopicFile does with the same bytes. Running out of
// memory on the way is "The file is too large to open: %s". Returns the offset of the NUL byte that ended
// the reading before the file's end, if one did. `progress` hears of the bytes read after every piece.
std::optional<std::uint64_t> readTopicFile(FileBytes& file, TopicTree& tree, Progress* progress = nullptr);

} // namespace kavrin
