#include "hlp/hlp_file.h"

#include "body/body.h"
#include "check/check_files.h"
#include "check/topic_check.h"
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
#include <QTemporaryFile>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace kavrin {

namespace {

// The topic blocks of a help file being built, in a temporary file that goes when the build ends. They come
// mostly in order: a run of them is gathered and written at once.
class TemporaryBlockStore : public hlp::BlockStore {
public:
    explicit TemporaryBlockStore(const QString& output) : output_(output) {}

    void clear() override
    {
        run_.clear();
        runFrom_ = 0;
        if (file_.isOpen() && !file_.resize(0))
            fail();
    }
    void put(std::size_t block, std::string_view bytes) override
    {
        if (block != runFrom_ + run_.size() / hlp::topicBlockSize || run_.size() >= piece) {
            flush();
            runFrom_ = block;
        }
        run_ += bytes;
    }
    void readBack(const std::function<void(std::string_view)>& take) override
    {
        if (!file_.isOpen() && runFrom_ == 0) { // every block came in one run: it is still here
            take(run_);
            return;
        }
        flush();
        if (!file_.seek(0))
            fail();
        std::string bytes(piece, '\0');
        for (;;) {
            const qint64 got = file_.read(bytes.data(), qint64(bytes.size()));
            if (got < 0)
                fail();
            if (got == 0)
                break;
            take(std::string_view(bytes.data(), std::size_t(got)));
        }
    }

private:
    static constexpr std::size_t piece = std::size_t(1) << 20;

    void flush()
    {
        if (run_.empty())
            return;
        if (!file_.isOpen() && !file_.open())
            fail();
        if (!file_.seek(qint64(runFrom_ * hlp::topicBlockSize)) ||
            file_.write(run_.data(), qint64(run_.size())) != qint64(run_.size()))
            fail();
        run_.clear();
    }
    [[noreturn]] void fail() const { throw KavrinError(msg::cannotCreate(utf8(output_))); }

    QString output_;
    QTemporaryFile file_;
    std::string run_;          // blocks from number runFrom_ on, not yet in the file
    std::size_t runFrom_ = 0;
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
// asks for the first one once more, so that the file is never held whole. The first pass learns how many there
// are, their browse sequences and their lines; a topic without its five fields fails there, before anything is
// built, as it fails from a tree. Each piece read is of the file as `checked` found it: a file changed since
// (written over in place, or its lines moved) stops the build.
class FileTopics {
public:
    FileTopics(const QString& path, FileStamp checked) : path_(path), checked_(std::move(checked))
    {
        read([&](const StreamTopic& topic) {
            if (topic.childCount < topicFieldCount)
                throw KavrinError(msg::listIndex(static_cast<long long>(topic.childCount)));
            browse_.emplace_back(topic.fields[BrowseField].text);
            lines_.push_back(topic.line);
        });
    }

    std::size_t count() const { return lines_.size(); }
    std::string browse(std::size_t t) const { return browse_[t]; }

    const hlp::SourceTopic& topic(std::size_t t)
    {
        if (t == 0 || !file_) { // the first pass, or the build's second layout
            file_ = std::make_unique<FileBytes>(path_);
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
        if (ready_.empty() || t != next_ || ready_.front().line != lines_[t])
            throw KavrinError(msg::topicFileChanged(utf8(path_)));
        current_ = std::move(ready_.front());
        ready_.pop_front();
        ++next_;
        return current_;
    }

private:
    template <class Fn>
    void read(Fn&& take)
    {
        FileBytes file(path_);
        TopicStream stream;
        const TopicStream::TopicFn each = take;
        for (std::string_view piece = next(file); !piece.empty() && stream.read(piece, each); piece = next(file)) {
        }
        stream.finish(each);
    }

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
    std::vector<std::string> browse_;
    std::vector<std::size_t> lines_;
    std::unique_ptr<FileBytes> file_;
    std::unique_ptr<TopicStream> stream_;
    std::deque<hlp::SourceTopic> ready_; // read from the file, not yet asked for
    bool ended_ = false;
    std::size_t next_ = 0; // the topic asked for next
    hlp::SourceTopic current_;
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
    auto current = std::make_shared<hlp::SourceTopic>();
    checked.topics = {lines->size(),
                      [lines, current](std::size_t t) -> const hlp::SourceTopic& {
                          const TopicLines& at = (*lines)[t];
                          *current = {readTopic(*at.topic), at.line, at.fields[HeadingField], at.fields[BodyField]};
                          asCompilerReads(current->topic);
                          return *current;
                      },
                      [lines](std::size_t t) { return (*lines)[t].topic->child(BrowseField).text.str(); }};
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
    {
        FileBytes file(request.topicFile);
        StreamCheck how;
        how.threads = request.checkThreads;
        checked.findings = checkTopicStream([&](char* to, std::size_t size) { return file.read(to, size); },
                                            pictures.checkOptions(), how);
    }
    auto file = std::make_shared<FileTopics>(request.topicFile, stamp);
    checked.topics = {file->count(), [file](std::size_t t) -> const hlp::SourceTopic& { return file->topic(t); },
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
    // The finished topic blocks wait in a temporary file; the help file is written in pieces through the safe
    // write once the build has found no error.
    TemporaryBlockStore store(result.output);
    help.blockStore = &store;
    std::optional<SafeFileWriter> output;
    help.write = [&](std::string_view bytes) {
        if (!output)
            output.emplace(result.output);
        output->write(bytes);
    };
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
    if (!output)
        output.emplace(result.output);
    output->commit();
    result.written = true;
    return result;
}

} // namespace

} // namespace kavrin
