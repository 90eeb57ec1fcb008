#pragma once
// The RTF topic file that the help compiler reads: the header's lines, one block of footnotes, heading and
// body per topic, and a closing brace. Pure text work; reading the header and writing the file live in
// rtf_file.h.
#include "platform/file_name.h"
#include "topics/topic.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

class Progress;

// The body as RTF: line-break marks become "\par" CR LF, then the bullet token "\S3" and the number token
// "\S5" become their paragraph formatting. Case-sensitive, so the style words "\s3" and "\s5" stay.
std::string expandBody(std::string_view body);

// The entries of one topic, from its title footnote through "}\page"; the body entry may hold CR LF pairs.
std::vector<std::string> topicBlock(const Topic& topic);

// The whole file's bytes, every entry followed by CR LF. Nothing when there are no topics, so an RTF topic
// file written earlier stays as it was.
std::optional<std::string> buildRtfTopicFile(std::string_view headerText, const std::vector<Topic>& topics);

// Receives the bytes of the RTF topic file piece by piece.
using RtfSink = std::function<void(std::string_view)>;

// Throws the list-index error for the first top-level node with fewer than five field nodes.
void requireCompleteTopics(const TopicTree& tree);

// The same bytes as buildRtfTopicFile over gatherTopics(tree), handed to `write` in pieces straight from the
// tree, so the whole file is never held at once. Every topic node is checked before the first piece goes out;
// false, and nothing written, when there are no topics. `progress` counts the topics written.
bool streamRtfTopicFile(std::string_view headerText, const TopicTree& tree, const RtfSink& write,
                        Progress* progress = nullptr);

// The records of the top-level nodes in order; a node with fewer than five field nodes throws the
// list-index error.
std::vector<Topic> gatherTopics(const TopicTree& tree);

// The topic file's name with the extension ".rtf"; empty when the topic file has no name yet.
std::string rtfFileName(std::string_view topicFileName, NameRules rules = nativeNameRules);

} // namespace kavrin
