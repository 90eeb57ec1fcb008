#pragma once
// Writes the RTF topic file beside the topic file: reads the RTF header file, builds the file from the
// tree and replaces the RTF topic file whole. Failures throw KavrinError; nothing is written then.
#include "topics/topic_tree.h"

#include <QString>

namespace kavrin {

class Progress;

enum class RtfResult {
    Written,
    NoTopics,              // nothing written; an earlier RTF topic file stays as it was
    WouldReplaceTopicFile, // the RTF topic file's name leads to the topic file itself; nothing written
    NoFileName,            // the topic file has no name yet; nothing written
};

// The header is read first, even when the tree has no topics ("Cannot open file %s"); a topic node with
// fewer than five field nodes gives the list-index error; an output that cannot be created gives
// "Cannot create file %s" with the output name.
// `progress` counts the topics written.
RtfResult writeRtfTopicFile(const QString& topicFileName, const QString& headingFileName, const TopicTree& tree,
                            Progress* progress = nullptr);

QString rtfFileName(const QString& topicFileName);

} // namespace kavrin
