#include "hlp/hlp_file.h"

#include "body/body.h"
#include "check/check_files.h"
#include "check/topic_check.h"
#include "hlp/hlp_container.h"
#include "hlp/hlp_writer.h"
#include "hlp/map_file.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "topics/topic_lines.h"
#include "topics/topic_stream.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace kavrin {

namespace {

// The help file being built, in the safe write's temporary file until commit(): the topic blocks go straight
// to their places as they come, gathered into runs, and the rest in order once the build has found no error,
// so that no byte is written twice. Nothing is created before the first block.
class HelpFileOutput : public hlp::BlockStore {
public:
    explicit HelpFileOutput(const QString& path) : path_(path) {}

    void clear() override
    {
        run_.clear();
        runFrom_ = blocks_ = 0;
    }
    void put(std::size_t block, std::string_view bytes) override
    {
        if (block != runFrom_ + run_.size() / hlp::topicBlockSize || run_.size() >= piece) {
            flush();
            runFrom_ = block;
        }
        run_ += bytes;
        blocks_ = std::max(blocks_, block + 1);
    }
    // The blocks are in the file already: the bytes in order go on after them.
    void readBack(const std::function<void(std::string_view)>&) override
    {
        if (at_ != hlp::firstFileData)
            throw std::logic_error("the topic blocks are the help file's first file");
        flush();
        at_ += blocks_ * hlp::topicBlockSize;
    }
    void write(std::string_view bytes)
    {
        file().writeAt(at_, bytes);
        at_ += bytes.size();
    }
    // What an earlier layout left beyond the end goes.
    void commit()
    {
        file().resize(at_);
        file().commit();
    }

private:
    static constexpr std::size_t piece = std::size_t(1) << 20;

    SafeFileWriter& file()
    {
        if (!file_)
            file_.emplace(path_);
        return *file_;
    }
    void flush()
    {
        if (run_.empty())
            return;
        const std::uint64_t at = hlp::firstFileData + std::uint64_t(runFrom_) * hlp::topicBlockSize;
        file().writeAt(at, run_);
        run_.clear();
    }

    QString path_;
    std::optional<SafeFileWriter> file_;
    std::string run_; // blocks from number runFrom_ on, not yet in the file
    std::size_t runFrom_ = 0;
    std::size_t blocks_ = 0; // put since clear()
    std::uint64_t at_ = 0;   // where the next bytes in order go
};

} // namespace

QString helpFileName(const QString& topicFileName)
{
    return QString::fromStdString(replaceExtension(utf8(topicFileName), ".hlp"));
}

QString mapFileBeside(const QString& topicFileName)
{
    const QString map = QString::fromStdString(replaceExtension(utf8(topicFileName), ".map"));
    return QFileInfo(map).isFile() ? map : QString();
}

namespace {

QString outputOf(const HelpFileRequest& request)
{
    return request.output.isEmpty() ? helpFileName(request.topicFile) : request.output;
}

// The shown form of the title and keywords: they go into the RTF topic file's footnotes as they stand, and the
// help file carries what the help compiler reads there.
void asCompilerReads(Topic& topic)
{
    if (body::holdsMarkup(topic.title))
        topic.title = body::shownText(topic.title);
    if (body::holdsMarkup(topic.keywords))
        topic.keywords = body::shownText(topic.keywords);
}

// A file as the check read it: one whose size or time has changed since is not the file checked.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

// The topics of a topic file read straight from the file, one at a time and again from the start when the build
// asks for the first one once more, so that the file is never held whole. How many there are, their browse
// texts and their lines are the check's, which read the file first. Each piece read is of the file as `checked`
// found it: a file changed since (written over in place, or its lines moved) stops the build.
class FileTopics {
public:
    FileTopics(const QString& path, FileStamp checked, StreamTopics topics)
        : path_(path), checked_(std::move(checked)), topics_(std::move(topics))
    {
    }

    std::size_t count() const { return topics_.count(); }
    std::string_view browse(std::size_t t) const { return topics_.browse(t); }

    hlp::SourceTopic topic(std::size_t t)
    {
        if (t == 0 || !file_) { // the first pass, or the build's second layout
            file_ = std::make_unique<FileBytes>(path_, piece);
            stream_ = std::make_unique<TopicStream>();
            ready_.clear();
            ended_ = false;
            next_ = 0;
        }
        while (ready_.empty() && !ended_) {
            const std::string_view piece = next(*file_);
            const auto keep = [&](const StreamTopic& topic) { ready_.push_back(sourceTopic(topic)); };
            if (piece.empty() || !stream_->read(piece, keep)) {
                stream_->finish(keep);
                ended_ = true;
            }
        }
        // The file changed since the first pass: what was checked is not what would be built.
        if (ready_.empty() || t != next_ || ready_.front().line != topics_.lines[t])
            throw KavrinError(msg::topicFileChanged(utf8(path_)));
        hlp::SourceTopic topic = std::move(ready_.front());
        ready_.pop_front();
        ++next_;
        return topic;
    }

private:
    // Small pieces: the topics come a few at once, not a big piece's worth while the build waits for the next.
    static constexpr std::size_t piece = 32 << 10;

    std::string_view next(FileBytes& file) const
    {
        const std::string_view piece = file.next();
        if (stampOf(path_) != checked_)
            throw KavrinError(msg::topicFileChanged(utf8(path_)));
        return piece;
    }

    static hlp::SourceTopic sourceTopic(const StreamTopic& topic)
    {
        const StreamField* f = topic.fields;
        hlp::SourceTopic source{Topic{std::string(topic.title), std::string(f[IdField].text),
                                      std::string(f[KeywordsField].text), std::string(f[BrowseField].text),
                                      std::string(f[HeadingField].text), std::string(f[BodyField].text)},
                                topic.line, f[HeadingField].line, f[BodyField].line};
        asCompilerReads(source.topic);
        return source;
    }

    QString path_;
    FileStamp checked_;
    StreamTopics topics_;
    std::unique_ptr<FileBytes> file_;
    std::unique_ptr<TopicStream> stream_;
    std::deque<hlp::SourceTopic> ready_; // read from the file, not yet asked for
    bool ended_ = false;
    std::size_t next_ = 0; // the topic asked for next
};

// What the build takes of the topics, from a tree or from the file.
struct CheckedTopics {
    std::vector<Finding> findings; // the check's, in line order
    hlp::TopicSource topics;
};

HelpFileResult writeCheckedTopics(CheckedTopics checked, const HelpFileRequest& request,
                                  const PictureFolders& pictures, const std::string& header, Progress* walking);

// What is refused before the topics are looked at; `header` gets the RTF header file.
std::optional<HelpFileResult> refusedOutput(const HelpFileRequest& request, std::string& header)
{
    header = readWholeFile(request.headingFile);
    HelpFileResult result;
    result.output = outputOf(request);
    if (sameFile(result.output, request.topicFile)) {
        result.refusal = msg::helpWouldReplaceTopicFile(utf8(request.topicFile));
        return result;
    }
    return std::nullopt;
}

} // namespace

HelpFileResult writeHelpFile(const TopicTree& tree, const HelpFileRequest& request)
{
    std::string header;
    if (auto refused = refusedOutput(request, header))
        return *refused;
    const PictureFolders pictures(request.topicFile, request.pictureFolders);
    // Checking and walking the topics in are each half the work, counted in topics.
    ProgressPart checking(request.progress, 0, 2);
    ProgressPart walking(request.progress, 1, 2);
    CheckedTopics checked;
    checked.findings = checkTopics(tree, pictures.checkOptions(), checking.get(), request.checkThreads);
    // The topics are read one at a time as the help file takes them, so the tree is not copied whole; a
    // node that is not a whole topic fails here, before anything is built.
    auto lines = std::make_shared<const std::vector<TopicLines>>(topicsWithLines(tree));
    for (const TopicLines& topic : *lines)
        for (std::size_t field = 0; field < topicFieldCount; ++field)
            topic.topic->child(field);
    checked.topics = {lines->size(),
                      [lines](std::size_t t) {
                          const TopicLines& at = (*lines)[t];
                          hlp::SourceTopic topic{readTopic(*at.topic), at.line, at.fields[HeadingField],
                                                 at.fields[BodyField]};
                          asCompilerReads(topic.topic);
                          return topic;
                      },
                      [lines](std::size_t t) { return (*lines)[t].topic->child(BrowseField).text.view(); }};
    return writeCheckedTopics(std::move(checked), request, pictures, header, walking.get());
}

HelpFileResult writeHelpFileFromFile(const HelpFileRequest& request)
{
    std::string header;
    if (auto refused = refusedOutput(request, header))
        return *refused;
    const PictureFolders pictures(request.topicFile, request.pictureFolders);
    CheckedTopics checked;
    const FileStamp stamp = stampOf(request.topicFile);
    StreamTopics read;
    {
        FileBytes file(request.topicFile);
        StreamCheck how;
        how.threads = request.checkThreads;
        checked.findings = checkTopicStream([&](char* to, std::size_t size) { return file.read(to, size); },
                                            pictures.checkOptions(), how, &read);
    }
    // A file changed while the check read it.
    if (stampOf(request.topicFile) != stamp)
        throw KavrinError(msg::topicFileChanged(utf8(request.topicFile)));
    // As from a tree: a topic without its five fields fails before anything is built.
    if (read.firstShort)
        throw KavrinError(msg::listIndex(static_cast<long long>(*read.firstShort)));
    auto file = std::make_shared<FileTopics>(request.topicFile, stamp, std::move(read));
    checked.topics = {file->count(), [file](std::size_t t) { return file->topic(t); },
                      [file](std::size_t t) { return file->browse(t); }, true};
    return writeCheckedTopics(std::move(checked), request, pictures, header, request.progress);
}

namespace {

HelpFileResult writeCheckedTopics(CheckedTopics checked, const HelpFileRequest& request,
                                  const PictureFolders& pictures, const std::string& header, Progress* walking)
{
    HelpFileResult result;
    result.output = outputOf(request);
    const std::string file = utf8(request.topicFile);
    std::vector<Finding>& findings = checked.findings;
    const hlp::TopicSource& topics = checked.topics;
    const bool checkFailed = failsBuild(findings, false);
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
    help.progress = walking;
    help.pictureFile = [&](const std::string& name) -> std::optional<std::string> {
        const QString found = pictures.find(name);
        if (found.isEmpty())
            return std::nullopt;
        return readWholeFile(found);
    };
    HelpFileOutput output(result.output);
    help.blockStore = &output;
    help.write = [&](std::string_view bytes) { output.write(bytes); };
    hlp::HelpBuild build;
    if (!checkFailed) {
        build = hlp::compileHelpTopics(topics, header, help);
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

    if (topics.count == 0) {
        result.refusal = msg::helpNoTopics;
        return result;
    }
    if (checkFailed || !build.bytes) {
        result.refusal = msg::helpNotWritten;
        return result;
    }
    output.commit();
    result.written = true;
    return result;
}

} // namespace

} // namespace kavrin
