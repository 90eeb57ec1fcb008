/*
 * Turns a topic tree into a finished site folder. The topics are checked first, and only a tree
 * that passes goes to the page builder, whose files stream through a sink into SiteFolder.
 * SiteFolder gathers them in a temporary folder, so commit() has to be the last step. Findings of
 * the check and notes of the builder end up in one list sorted by line. Refusals come back in the
 * result, while failed file operations throw.
 */
#include "html/html_export.h"

#include "check/check_files.h"
#include "check/topic_check.h"
#include "html/hotspot_bitmap.h"
#include "html/html_site.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/qt_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavrin {

namespace {

[[noreturn]] void cannotCreate(const QString& file) { throw KavrinError(msg::cannotCreate(utf8(file))); }

// POSIX rename() lets a folder take the place of an empty one, and commit() relies on that when it
// moves the old site onto the fresh `aside` folder.
bool renamed(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Everything written so far on its way to the disc, so that the swap never puts in a site still in the cache.
bool synced(const QString& folder)
{
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One syncfs() flushes the whole file system that holds the folder, so the files need no
    // fsync() of their own.
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#else
    (void)folder;
    return true;
#endif
}

// The temporary folder is made private; the site gets the permissions a new folder would.
void usualPermissions(const QString& folder)
{
#ifdef __linux__
    // The mask can be read only by setting another, so it is put back at once. A mask of 022 gives
    // the folder 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(folder).constData(), 0777 & ~mask);
#else
    (void)folder;
#endif
}

// The ":Title" line of a contents file, as it stands.
std::string contentsTitle(const std::string& contents)
{
    std::size_t start = 0;
    while (start < contents.size()) {
        // The clamp to the size handles a last line without a newline; `start` then passes the end
        // and the loop stops.
        std::size_t end = std::min(contents.find('\n', start), contents.size());
        std::string line = contents.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first such line decides, even when it is blank after the keyword. ":Title  My Guide"
        // loses six characters, then the leading blanks, and gives "My Guide"; blanks at the end
        // stay.
        if (line.rfind(":Title", 0) == 0) {
            line.erase(0, 6);
            const std::size_t first = line.find_first_not_of(" \t");
            return first == std::string::npos ? std::string() : line.substr(first);
        }
    }
    return {};
}

} // namespace

QString htmlFolderName(const QString& topicFileName)
{
    return QString::fromStdString(replaceExtension(utf8(topicFileName), "_html"));
}

std::string pictureAsPng(const QString& file, std::string& problem)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        problem = "the file cannot be read";
        return {};
    }
    // At most 256 MiB are taken into memory, however large the file is.
    QByteArray bytes = in.read(256 << 20);
    QImage image;
    // The first two bytes choose the way, not the extension, so a hotspot picture under another
    // name is still unpacked.
    if (bytes.startsWith("lP") || bytes.startsWith("lp")) {
        const std::optional<std::string> bitmap = hotspotPictureBitmap(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!bitmap) {
            problem = "it is a hotspot picture whose picture is not a plain bitmap";
            return {};
        }
        image.loadFromData(reinterpret_cast<const uchar*>(bitmap->data()), qsizetype(bitmap->size()), "BMP");
    } else {
        // With no format named, Qt finds it from the content.
        image.loadFromData(bytes);
    }
    // The results of both loads are left unread because a failed load leaves a null image, which
    // this one test catches for either branch.
    if (image.isNull()) {
        problem = "it is not a picture that can be read (bmp, gif, jpg, png, shg, mrb)";
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        problem = "it cannot be converted to PNG";
        return {};
    }
    return png.toStdString();
}

// `full` must stay declared before `building`: members are initialised in that order, and the
// temporary folder's name is made from it. Placing that folder beside the target keeps both in one
// parent folder, so commit() can rename instead of copying.
struct SiteFolder::Impl {
    QString full;
    bool replacing = false;
    QTemporaryDir building;
    std::set<QString> folders;

    explicit Impl(const QString& target) : full(QFileInfo(target).absoluteFilePath()), building(full + ".tmp-XXXXXX") {}
};

SiteFolder::SiteFolder(const QString& target)
{
    const QFileInfo info(target);
    const QString full = info.absoluteFilePath();
    if (info.exists() && !info.isDir())
        cannotCreate(full);
    if (info.isDir()) {
        const QDir old(full);
        // Hidden and system entries count too, so a folder holding just a dot file is not taken
        // for empty and needs the marker file to be replaced.
        const bool empty = old.isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
        if (!empty && !QFileInfo(old.filePath(html::siteMarker)).isFile())
            throw KavrinError(msg::htmlNotASite(utf8(full)));
    }
    impl_ = std::make_unique<Impl>(target);
    // An existing empty folder counts as replacing as well, and commit() then moves it aside like
    // an earlier site.
    impl_->replacing = info.exists();
    if (!impl_->building.isValid())
        cannotCreate(full);
}

// Defined here because Impl is complete only in this file. Without a successful commit(),
// destroying `building` removes the half-written folder.
SiteFolder::~SiteFolder() = default;

void SiteFolder::write(const std::string& name, std::string_view bytes)
{
    const QDir into(impl_->building.path());
    const QString relative = QString::fromStdString(name);
    // "pictures/logo.png" gives "pictures", which is created once and remembered in `folders`;
    // "index.html" gives "." and needs no folder.
    const QString folder = QFileInfo(relative).path();
    if (folder != "." && impl_->folders.insert(folder).second && !into.mkpath(folder))
        cannotCreate(impl_->full + "/" + folder);
    QFile file(into.filePath(relative));
    // The flush brings out write errors, such as a full disc, that buffering would hide until
    // later. The error after close() is tested as well, and the message names the file in the
    // target, not in the temporary folder.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        cannotCreate(impl_->full + "/" + relative);
}

void SiteFolder::commit()
{
    QTemporaryDir& building = impl_->building;
    const QString& full = impl_->full;
    if (!synced(building.path()))
        cannotCreate(full);
    usualPermissions(building.path());
    if (!impl_->replacing) {
        if (!renamed(building.path(), full))
            cannotCreate(full);
        // The folder has become the site under its new name, so the temporary object must give up
        // its claim to remove it.
        building.setAutoRemove(false);
        return;
    }
    // The old site moves aside onto an empty folder of a free name, the new one takes its place, and only
    // then is the old one removed.
    QTemporaryDir aside(full + ".old-XXXXXX");
    // If this rename fails, the old site is still in its place and nothing has to be undone.
    if (!aside.isValid() || !renamed(full, aside.path()))
        cannotCreate(full);
    if (!renamed(building.path(), full)) {
        // The old site goes back. Automatic removal is switched off in case that fails too, as
        // `aside` would then delete the one copy of the old site.
        renamed(aside.path(), full);
        aside.setAutoRemove(false);
        cannotCreate(full);
    }
    building.setAutoRemove(false);
    // `aside` removes the old site as it goes.
}

HtmlExportResult exportHtml(const TopicTree& tree, const HtmlExportRequest& request)
{
    HtmlExportResult result;
    // Read before anything else, so an unreadable header throws before a folder is made.
    const std::string header = readWholeFile(request.headingFile);
    result.output = request.output.isEmpty() ? htmlFolderName(request.topicFile) : request.output;
    const std::string file = utf8(request.topicFile);
    // An output that names the topic file itself is turned away before any work is done on it.
    if (sameFile(result.output, request.topicFile)) {
        result.refusal = msg::cannotCreate(utf8(result.output));
        return result;
    }
    // The check of the help file build, with the pictures looked for where the help file takes them from.
    const PictureFolders pictures(request.topicFile, request.pictureFolders);
    // Checking and writing are each half the work, counted in topics.
    ProgressPart checking(request.progress, 0, 2);
    ProgressPart writing(request.progress, 1, 2);
    std::vector<Finding> findings = checkTopics(tree, pictures.checkOptions(), checking.get());
    // What the help file leaves out or cannot hold the site carries, all but an embedded picture.
    std::erase_if(findings, [](const Finding& finding) {
        return (finding.kind == "left-out" && finding.message != msg::embeddedPictureLeftOut) ||
               finding.kind == "picture-kind";
    });
    // Judged after the erasing above, so a finding that does not concern the site cannot stop it.
    const bool checkFailed = failsBuild(findings, false);

    html::SiteOptions options;
    const QString contentsFile = QString::fromStdString(replaceExtension(file, ".cnt"));
    if (QFileInfo(contentsFile).isFile())
        options.contents = readWholeFile(contentsFile);
    // A title asked for must fit the code page or the export is refused. Without one, the contents
    // file's title is used, and if that is missing or blank the bare file name serves: "guide.txt"
    // gives "guide".
    if (!request.title.isEmpty()) {
        const Cp1252Text title = toCp1252(request.title);
        if (!title.ok()) {
            result.refusal = msg::notInCodePage("site's title", utf8(title.unmappable));
            return result;
        }
        options.title = title.bytes;
    } else {
        options.title = options.contents ? contentsTitle(*options.contents) : std::string();
        if (options.title.empty())
            options.title = toCp1252(fromUtf8(replaceExtension(bareFileName(file), ""))).bytes;
    }
    // `pictures` is captured by reference, which holds because the callback is called just during
    // buildSite() below. When the conversion fails, `png` stays unset and `problem` tells why.
    options.pictures = [&pictures](const std::string& name) {
        html::PictureResult picture;
        const QString found = pictures.find(name);
        if (found.isEmpty()) {
            picture.problem = msg::noSuchPictureFile;
            return picture;
        }
        std::string png = pictureAsPng(found, picture.problem);
        if (!png.empty())
            picture.png = std::move(png);
        return picture;
    };

    std::unique_ptr<SiteFolder> folder;
    // A failed check or an empty tree makes no SiteFolder at all, so a refused export leaves
    // nothing on the disc.
    if (!checkFailed && tree.topCount() > 0) {
        folder = std::make_unique<SiteFolder>(result.output);
        std::size_t pages = 0;
        std::vector<html::Note> notes =
            html::buildSite(tree, header, options, [&](const std::string& name, std::string_view bytes) {
                folder->write(name, bytes);
                // The sink also hears of pictures, scripts and the style sheet, so the count is
                // held at the number of topics: with 10 topics and 18 files it stays at 10 for the
                // last eight.
                reportProgress(writing.get(), std::min(++pages, tree.topCount()), tree.topCount());
            });
        // A missing picture the check already named is said once.
        std::set<std::size_t> missing;
        for (const Finding& finding : findings)
            if (finding.kind == "missing-picture")
                missing.insert(finding.line);
        // A note is dropped only if its line has a missing-picture finding and its text holds "no
        // such file". A picture on the same line that exists but cannot be converted is still
        // reported.
        for (html::Note& note : notes)
            if (!missing.count(note.line) || note.message.find("no such file") == std::string::npos)
                findings.push_back({note.error ? Finding::Severity::Error : Finding::Severity::Warning, "html",
                                    nullptr, note.line, 0, std::move(note.message)});
    }
    // The stable sort keeps the check's findings ahead of the site's notes on the same line.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    const std::string shown = utf8(request.shownName.isEmpty() ? request.topicFile : request.shownName);
    for (const Finding& finding : findings)
        result.findings.push_back(formatFinding(shown, finding));

    // The refusals come after the findings are formatted, so a refused export still reports them.
    if (tree.topCount() == 0) {
        result.refusal = msg::htmlNoTopics;
        return result;
    }
    if (checkFailed) {
        result.refusal = msg::htmlNotWritten;
        return result;
    }
    // `folder` is set here: the two returns above cover exactly the cases in which it was not
    // created.
    folder->commit();
    result.written = true;
    return result;
}

} // namespace kavrin
