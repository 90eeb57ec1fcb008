#include "hlp/hlp_file.h"

#include "body/body.h"
#include "check/check_files.h"
#include "check/topic_check.h"
#include "hlp/hlp_writer.h"
#include "hlp/map_file.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/qt_text.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <utility>

namespace kavrin {

QString helpFileName(const QString& topicFileName)
{
    return QString::fromStdString(replaceExtension(utf8(topicFileName), ".hlp"));
}

QString mapFileBeside(const QString& topicFileName)
{
    const QString map = QString::fromStdString(replaceExtension(utf8(topicFileName), ".map"));
    return QFileInfo(map).isFile() ? map : QString();
}

HelpFileResult writeHelpFile(const TopicTree& tree, const HelpFileRequest& request)
{
    HelpFileResult result;
    const std::string header = readWholeFile(request.headingFile);
    result.output = request.output.isEmpty() ? helpFileName(request.topicFile) : request.output;
    const std::string file = utf8(request.topicFile);
    if (sameFile(result.output, request.topicFile)) {
        result.refusal = msg::helpWouldReplaceTopicFile(file);
        return result;
    }

    const PictureFolders pictures(request.topicFile, request.pictureFolders);
    // Checking and walking the topics in are each half the work, counted in topics.
    ProgressPart checking(request.progress, 0, 2);
    ProgressPart walking(request.progress, 1, 2);
    std::vector<Finding> findings = checkTopics(tree, pictures.checkOptions(), checking.get());
    const bool checkFailed = failsBuild(findings, false);
    std::vector<hlp::SourceTopic> topics = hlp::gatherSourceTopics(tree);
    // The title and keywords go into the RTF topic file's footnotes as they stand; the help file carries
    // what the help compiler reads there.
    for (hlp::SourceTopic& source : topics) {
        if (source.topic.title.find_first_of("{}\\") != std::string::npos)
            source.topic.title = body::shownText(source.topic.title);
        if (source.topic.keywords.find_first_of("{}\\") != std::string::npos)
            source.topic.keywords = body::shownText(source.topic.keywords);
    }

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
    hlp::MapRead map;
    if (!request.mapFile.isEmpty()) {
        map = hlp::readMapFile(readWholeFile(request.mapFile));
        help.map = std::move(map.entries);
    }
    help.pictureFolders = pictures.named();
    help.progress = walking.get();
    help.pictureFile = [&](const std::string& name) -> std::optional<std::string> {
        const QString found = pictures.find(name);
        if (found.isEmpty())
            return std::nullopt;
        return readWholeFile(found);
    };
    hlp::HelpBuild build;
    if (!checkFailed) {
        build = hlp::compileHelpFile(topics, header, help);
        // What the check already said (a missing picture, a picture left out) is said once.
        std::set<std::pair<std::size_t, std::string>> said;
        for (const Finding& finding : findings)
            said.emplace(finding.line, finding.message);
        for (const hlp::Note& note : build.notes) {
            std::string message = utf8(fromCp1252(note.message));
            if (!said.count({note.line, message}))
                findings.push_back({note.error ? Finding::Severity::Error : Finding::Severity::Warning, "help-file",
                                    nullptr, note.line, 0, std::move(message)});
        }
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    for (const Finding& finding : findings)
        result.findings.push_back(formatFinding(utf8(request.shownName.isEmpty() ? request.topicFile
                                                                                  : request.shownName),
                                                finding));
    // The map file's findings after the topic file's, in its own line order.
    std::vector<hlp::Note> mapNotes = std::move(map.notes);
    mapNotes.insert(mapNotes.end(), build.mapNotes.begin(), build.mapNotes.end());
    std::stable_sort(mapNotes.begin(), mapNotes.end(),
                     [](const hlp::Note& a, const hlp::Note& b) { return a.line < b.line; });
    for (const hlp::Note& note : mapNotes)
        result.findings.push_back(
            formatFinding(utf8(request.mapFile), {note.error ? Finding::Severity::Error : Finding::Severity::Warning,
                                                  "help-map", nullptr, note.line, 0, utf8(fromCp1252(note.message))}));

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
