#include "output/rtf_file.h"

#include "output/rtf_writer.h"
#include "platform/files.h"
#include "platform/qt_text.h"


namespace kavrin {

QString rtfFileName(const QString& topicFileName)
{
    return QString::fromStdString(rtfFileName(utf8(topicFileName)));
}


RtfResult writeRtfTopicFile(const QString& topicFileName, const QString& headingFileName, const TopicTree& tree)
{
    const std::string header = readWholeFile(headingFileName);
    // Built completely before the file is opened, so a failure never leaves half a file behind.
    const std::optional<std::string> bytes = buildRtfTopicFile(header, gatherTopics(tree));
    if (!bytes)
        return RtfResult::NoTopics;
    if (topicFileName.isEmpty())
        return RtfResult::NoFileName;
    const QString output = rtfFileName(topicFileName);
    if (sameFile(output, topicFileName))
        return RtfResult::WouldReplaceTopicFile;
    writeWholeFile(output, *bytes);
    return RtfResult::Written;
}

} // namespace kavrin
