#include "hlp/hlp_file.h"

#include "check/topic_check.h"
#include "hlp/hlp_writer.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kavrin {

QString helpFileName(const QString& topicFileName)
{
    return QString::fromStdString(replaceExtension(utf8(topicFileName), ".hlp"));
}

HelpFileResult writeHelpFile(const TopicTree& tree, const HelpFileRequest& request)
{
    HelpFileResult result;
    const std::string header = readWholeFile(request.headingFile);
    result.output = request.output.isEmpty() ? helpFileName(request.topicFile) : request.output;
    const std::string file = utf8(request.topicFile);
    // Windows file names ignore case, so "guide.HLP" would be replaced as well.
    if (QFileInfo(result.output).absoluteFilePath().compare(QFileInfo(request.topicFile).absoluteFilePath(),
                                                            Qt::CaseInsensitive) == 0) {
        result.refusal = msg::helpWouldReplaceTopicFile(file);
        return result;
    }

    CheckOptions options;
    const QFileInfo topicInfo(request.topicFile);
    if (topicInfo.dir().exists()) {
        options.havePictureFolder = true;
        for (const QString& name : topicInfo.dir().entryList(QDir::Files))
            options.folderFiles.push_back(utf8(name));
    }
    struct Line {
        std::size_t line;
        std::string text;
        bool error;
    };
    std::vector<Line> lines;
    for (const Finding& f : checkTopics(tree, options))
        lines.push_back({f.line, msg::finding(file, f.line, f.severity == Finding::Severity::Error, f.message),
                         f.severity == Finding::Severity::Error});
    const std::vector<hlp::SourceTopic> topics = hlp::gatherSourceTopics(tree);

    hlp::HelpOptions help;
    const Cp1252Text title = request.title.isEmpty()
                                 ? Cp1252Text{replaceExtension(bareFileName(file), ""), {}}
                                 : toCp1252(request.title);
    if (!title.ok()) {
        result.refusal = msg::notInCodePage("help file's title", utf8(title.unmappable));
        return result;
    }
    help.title = title.bytes;
    help.genDate = std::uint32_t(QDateTime::currentSecsSinceEpoch());
    const bool checkFailed = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.error; });
    hlp::HelpBuild build;
    if (!checkFailed) {
        build = hlp::buildHelpFile(topics, header, help);
        for (const hlp::Note& note : build.notes)
            lines.push_back({note.line, msg::finding(file, note.line, note.error, utf8(fromCp1252(note.message))),
                             note.error});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
    for (Line& line : lines)
        result.findings.push_back(std::move(line.text));

    if (topics.empty()) {
        result.refusal = msg::helpNoTopics;
        return result;
    }
    if (checkFailed || !build.bytes) {
        result.refusal = msg::helpNotWritten;
        return result;
    }
    writeWholeFile(result.output, *build.bytes);
    result.written = true;
    return result;
}

} // namespace kavrin
