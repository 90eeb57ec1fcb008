/*
 * Puts the topic tree on disk as RTF. The header is read and every topic checked before the output
 * is opened, so a failure or an early return there leaves an earlier RTF file as it was.
 */
#include "output/rtf_file.h"

#include "output/rtf_writer.h"
#include "platform/files.h"
#include "platform/qt_text.h"


namespace kavrin {

QString rtfFileName(const QString& topicFileName)
{
    return QString::fromStdString(rtfFileName(utf8(topicFileName)));
}


RtfResult writeRtfTopicFile(const QString& topicFileName, const QString& headingFileName, const TopicTree& tree,
                            Progress* progress)
{
    const std::string header = readWholeFile(headingFileName);
    requireCompleteTopics(tree);
    if (tree.empty())
        return RtfResult::NoTopics;
    if (topicFileName.isEmpty())
        return RtfResult::NoFileName;
    const QString output = rtfFileName(topicFileName);
    // A topic file already named "a.rtf" gives "a.rtf" again, and the commit would replace the
    // topics with their RTF.
    if (sameFile(output, topicFileName))
        return RtfResult::WouldReplaceTopicFile;
    // Streamed into a temporary file that replaces the old one only once it is complete.
    SafeFileWriter file(output);
    streamRtfTopicFile(header, tree, [&](std::string_view piece) { file.write(piece); }, progress);
    file.commit();
    return RtfResult::Written;
}

} // namespace kavrin
