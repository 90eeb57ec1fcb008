#include "output/rtf_file.h"

#include "output/rtf_writer.h"
#include "platform/files.h"
#include "platform/qt_text.h"

#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace kavrin {

QString rtfFileName(const QString& topicFileName)
{
    return QString::fromStdString(rtfFileName(utf8(topicFileName)));
}

namespace {

// Whether the two names lead to one file on this system: the same name, or, on disc, the same file through
// a link or a file system that ignores letter case.
bool sameFile(const QString& first, const QString& second)
{
    if (first == second)
        return true;
#if defined(Q_OS_UNIX)
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#else
    const QString a = QFileInfo(first).canonicalFilePath();
    return !a.isEmpty() && a.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

} // namespace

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
