#pragma once
// Reading a topic file from disc in pieces, so a big file is never held whole beside its tree.
#include "topics/topic_tree.h"

namespace kavrin {

class FileBytes;

// Replaces the tree's content with the file's tree, as readTopicFile does with the same bytes. Running out of
// memory on the way is "The file is too large to open: %s".
void readTopicFile(FileBytes& file, TopicTree& tree);

} // namespace kavrin
