#pragma once
// Reading a topic file from disc in pieces, so a big file is never held whole beside its tree.
#include "topics/topic_tree.h"

namespace kavrin {

class FileBytes;

// Replaces the tree's content with the file's tree, as readTopicFile does with the same bytes.
void readTopicFile(FileBytes& file, TopicTree& tree);

} // namespace kavrin
