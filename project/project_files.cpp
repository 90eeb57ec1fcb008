/*
 * Finds the files a help project names, whatever their letter case and even when the name is a
 * path of another machine. Lookups go through find or findAs, which split a name into parts and
 * try them with walk from each folder in search order; walk takes names from folder listings
 * cached in the object. readProjectOnDisc uses this to read the project in two passes, pair its
 * file lists with paths and merge the lookup warnings into the findings, which inProjectLineOrder
 * then sorts.
 */
#include "project/project_files.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace kavrin {

namespace {

// A name as the project holds it: UTF-8 where it is that, else the Windows code page it was written in.
QString nameText(std::string_view bytes) { return fromUtf8OrCp1252(bytes).trimmed(); }

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isDriveLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

} // namespace

ProjectFiles::ProjectFiles(const QString& projectFile, const ProjectOptions& options)
    : folder_(QFileInfo(projectFile).absolutePath())
{
    // findFolders searches from folder_ and adds to folderFindings_, so the folder must be set
    // first; a relative ROOT or BMROOT counts from the project's folder.
    roots_ = findFolders(options.roots);
    bitmapRoots_ = findFolders(options.bitmapRoots);
}

std::vector<QString> ProjectFiles::findFolders(const Setting<std::vector<std::string>>& setting)
{
    std::vector<QString> found;
    for (const std::string& name : setting.value) {
        FoundFile folder = find(name, {folder_}, Kind::Folder);
        // Each warning stands on the line of the setting, since its folders have no lines of their
        // own. A missing folder is left out and the others keep their search order.
        for (std::string& note : folder.notes)
            folderFindings_.push_back({ProjectFinding::Severity::Warning, {}, setting.line, std::move(note)});
        if (folder)
            found.push_back(folder.path);
        else
            folderFindings_.push_back({ProjectFinding::Severity::Warning, {}, setting.line, msg::projectFolderMissing(utf8(nameText(name)))});
    }
    return found;
}

const ProjectFiles::Listing& ProjectFiles::listing(const QString& folder)
{
    // A folder is read from disc once and then answered from the cache, so a file created later in
    // the life of this object is not seen by matches.
    auto it = listings_.find(folder);
    if (it == listings_.end()) {
        Listing list;
        const auto infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                      QDir::Name);
        for (const QFileInfo& info : infos) {
            // The index is that of the entry pushed next. Names that differ only in case, such as
            // A.rtf and a.rtf, share one key and so list several indexes.
            list.byFolded[info.fileName().toCaseFolded()].push_back(list.entries.size());
            list.entries.push_back({info.fileName(), info.isDir()});
        }
        it = listings_.insert(folder, std::move(list));
    }
    return *it;
}

std::vector<const ProjectFiles::Entry*> ProjectFiles::matches(const QString& folder, const QString& name, bool wantFolder)
{
    std::vector<const Entry*> result;
    const Listing& list = listing(folder);
    for (std::size_t i : list.byFolded.value(name.toCaseFolded()))
        if (list.entries[i].folder == wantFolder)
            result.push_back(&list.entries[i]);
    // In the order of their characters' codes, whatever the folder listing's order: the same pick on every machine.
    std::sort(result.begin(), result.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
    return result;
}

// Follows the parts from a folder one at a time: the exact name where it is there, else the one name that
// differs from it only in letter case.
QString ProjectFiles::walk(const QString& from, const QStringList& parts, Kind kind, std::vector<std::string>& notes)
{
    QString current = from;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QDir::cleanPath(joined(current, part));
            continue;
        }
        const bool wantFolder = i + 1 < parts.size() || kind == Kind::Folder;
        const std::vector<const Entry*> found = matches(current, part, wantFolder);
        if (found.empty())
            return {};
        const auto exact = std::find_if(found.begin(), found.end(), [&](const Entry* e) { return e->name == part; });
        // With no exact name the first in code order is taken: a request for a.Rtf beside A.RTF
        // and a.rtf gives A.RTF, as capitals sort first. Several matches are noted even when one
        // is exact; a single match in another case passes without a note.
        current = joined(current, (exact != found.end() ? *exact : found.front())->name);
        if (found.size() > 1)
            notes.push_back(msg::projectCaseMatches(utf8(parts.mid(0, i + 1).join(QLatin1Char('/'))), shownName(current)));
    }
    // The disc is asked again because a path that ends in ".." was never matched against a kind,
    // and a cached listing may be out of date.
    const QFileInfo info(current);
    return (kind == Kind::Folder ? info.isDir() : info.isFile()) ? current : QString();
}

FoundFile ProjectFiles::find(const std::string& name, const std::vector<QString>& folders, Kind kind)
{
    bool foreign = false;
    FoundFile found = findAs(name, folders, kind, foreign);
    if (foreign) {
        const std::string taken = found.path == folder_ ? std::string(msg::projectOwnFolder) : shownName(found.path);
        // Put before any letter case notes, and only when a tail of a foreign path was found;
        // findAs leaves `foreign` false otherwise.
        found.notes.insert(found.notes.begin(), msg::projectForeignPath(utf8(nameText(name)), taken));
    }
    return found;
}

FoundFile ProjectFiles::findAs(const std::string& name, const std::vector<QString>& folders, Kind kind, bool& foreign)
{
    FoundFile found;
    QString text = nameText(name);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty())
        return found;

    QStringList parts;
    foreign = true;
    if (text.size() >= 2 && text[1] == QLatin1Char(':') && isDriveLetter(text[0])) {
        // C:\work\a.rtf gives the parts work and a.rtf. The added slash makes C:a.rtf split in the
        // same way as C:\a.rtf.
        parts = QDir::cleanPath(QLatin1Char('/') + text.mid(2)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else if (text.startsWith(QLatin1String("//"))) {
        // \\server\share\...: the server and the share are not here.
        parts = QDir::cleanPath(text.mid(1)).split(QLatin1Char('/'), Qt::SkipEmptyParts).mid(2);
    } else if (text.startsWith(QLatin1Char('/'))) {
        // A path of this system, or one from the root of the author's Windows drive.
        const QStringList absolute = QDir::cleanPath(text).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A real path of this system wins and is not foreign. When it fails, its notes are cleared
        // because they speak of a path that was not taken.
        found.path = walk(QStringLiteral("/"), absolute, kind, found.notes);
        if (found) {
            foreign = false;
            return found;
        }
        found.notes.clear();
        parts = absolute;
    } else {
        foreign = false;
        parts = text.split(QLatin1Char('/'));
    }

    if (!foreign) {
        for (const QString& folder : folders) {
            std::vector<std::string> notes;
            if (QString path = walk(folder, parts, kind, notes); !path.isEmpty())
                return {path, std::move(notes)};
        }
        return found;
    }
    foreign = false;
    // The tails of the other machine's path, the longest first: "C:\work\help\a.rtf" is looked for as
    // work/help/a.rtf, help/a.rtf and a.rtf. A folder's last tail is none: the folder itself.
    const qsizetype shortest = kind == Kind::Folder ? 0 : 1;
    // Tails are the outer loop, so a longer tail in the last folder beats a shorter one in the
    // first. For a folder the empty tail gives the first folder itself, so a ROOT of D:\rtf with
    // no rtf to be found falls back to the project's folder.
    for (qsizetype start = 0; parts.size() - start >= shortest; ++start) {
        for (const QString& folder : folders) {
            std::vector<std::string> notes;
            if (QString path = walk(folder, parts.mid(start), kind, notes); !path.isEmpty()) {
                foreign = true;
                return {path, std::move(notes)};
            }
        }
    }
    return found;
}

FoundFile ProjectFiles::topicFile(const std::string& name)
{
    std::vector<QString> folders = roots_;
    folders.push_back(folder_);
    return find(name, folders, Kind::File);
}

FoundFile ProjectFiles::picture(const std::string& name)
{
    std::vector<QString> folders = bitmapRoots_;
    folders.insert(folders.end(), roots_.begin(), roots_.end());
    folders.push_back(folder_);
    return find(name, folders, Kind::File);
}

FoundFile ProjectFiles::baggage(const std::string& name) { return topicFile(name); }

FoundFile ProjectFiles::includeFile(const std::string& name, const std::string& includingFile)
{
    std::vector<QString> folders;
    // `includingFile` is taken as shownName gives it, relative to the project's folder or
    // absolute; absoluteFilePath handles both. A nested include is thus tried first beside the
    // file that holds it.
    if (!includingFile.empty())
        folders.push_back(QFileInfo(QDir(folder_).absoluteFilePath(fromUtf8(includingFile))).absolutePath());
    folders.push_back(folder_);
    folders.insert(folders.end(), roots_.begin(), roots_.end());
    return find(name, folders, Kind::File);
}

FoundFile ProjectFiles::outputFile(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    const std::string bareBytes = slash == std::string::npos ? name : name.substr(slash + 1);
    QString bare = nameText(bareBytes);
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return {};
    // Only the folder has to exist, not the file. For C:\app.hlp the folder is C:, which has no
    // parts and so gives the project's own folder with `foreign` set. findAs is used instead of
    // find so that the note below can name the whole file.
    FoundFile folder;
    bool foreign = false;
    if (slash == std::string::npos)
        folder.path = folder_;
    else if (slash == 0) { // the root of the author's drive
        folder.path = folder_;
        foreign = true;
    } else
        folder = findAs(name.substr(0, slash), {folder_}, Kind::Folder, foreign);
    if (!folder)
        return folder;
    // A file that is there already in another letter case is the one replaced, not joined by a second.
    const auto there = matches(folder.path, bare, false);
    if (!there.empty() && std::none_of(there.begin(), there.end(), [&](const Entry* e) { return e->name == bare; }))
        bare = there.front()->name;
    folder.path = joined(folder.path, bare);
    if (foreign)
        folder.notes.insert(folder.notes.begin(), msg::projectForeignPath(utf8(nameText(name)), shownName(folder.path)));
    return folder;
}

IncludeReader ProjectFiles::includeReader()
{
    // The lambda holds `this`, so the ProjectFiles must outlive the reader. A file that is there
    // but unreadable counts as not found, with the reason in its notes.
    return [this](const std::string& name, const std::string& includingFile) {
        IncludedFile included;
        FoundFile file = includeFile(name, includingFile);
        included.notes = std::move(file.notes);
        if (!file)
            return included;
        try {
            included.bytes = readWholeFile(file.path);
        } catch (const KavrinError& error) {
            included.notes.push_back(error.message());
            return included;
        }
        included.found = true;
        included.file = shownName(file.path);
        return included;
    };
}

std::string ProjectFiles::shownName(const QString& path) const
{
    const QString relative = QDir(folder_).relativeFilePath(path);
    // For a project in /p, /p/rtf/a.rtf is shown as rtf/a.rtf, while /q/a.rtf, outside it, keeps
    // its full path.
    return utf8(relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) ? QDir::cleanPath(path) : relative);
}

ProjectOnDisc readProjectOnDisc(const QString& projectFile)
{
    const std::string bytes = readWholeFile(projectFile);
    // ROOT may stand anywhere in the file, and the include files are looked for in it.
    ProjectFiles files(projectFile, whileReading(projectFile, [&] { return readHelpProject(bytes).project.options; }));
    ProjectOnDisc disc;
    disc.folder = files.projectFolder();
    // This second reading supplies the project and the findings; those of the first, made without
    // an include reader, are dropped, so nothing is reported twice.
    disc.reading = whileReading(projectFile, [&] { return readHelpProject(bytes, files.includeReader()); });

    std::vector<ProjectFinding> found = files.folderFindings();
    // A file named twice by two names (another letter case, a path of another machine) is taken once.
    auto place = [&](std::vector<ProjectEntry>& entries, std::vector<QString>& paths, auto finder, bool required) {
        // A missing file keeps its entry beside an empty path, and a repeat is dropped from both
        // lists, so entries and paths stay matched by index. A missing topic file is an error, a
        // missing picture or baggage file a warning.
        std::vector<ProjectEntry> kept;
        QSet<QString> taken;
        for (ProjectEntry& entry : entries) {
            FoundFile file = finder(entry.text);
            for (std::string& note : file.notes)
                found.push_back({ProjectFinding::Severity::Warning, {}, entry.line, std::move(note)});
            if (!file)
                found.push_back({required ? ProjectFinding::Severity::Error : ProjectFinding::Severity::Warning, {},
                                 entry.line,
                                 required ? msg::projectTopicFileMissing(utf8(nameText(entry.text)))
                                          : msg::projectFileMissing(utf8(nameText(entry.text)))});
            else if (taken.contains(file.path)) {
                found.push_back({ProjectFinding::Severity::Warning, {}, entry.line, msg::projectListedTwice(utf8(nameText(entry.text)))});
                continue;
            } else
                taken.insert(file.path);
            paths.push_back(file.path);
            kept.push_back(std::move(entry));
        }
        entries = std::move(kept);
    };
    HelpProject& project = disc.reading.project;
    place(project.files, disc.topicFiles, [&](const std::string& n) { return files.topicFile(n); }, true);
    place(project.bitmaps, disc.bitmaps, [&](const std::string& n) { return files.picture(n); }, false);
    place(project.baggage, disc.baggage, [&](const std::string& n) { return files.baggage(n); }, false);

    for (ProjectFinding& f : found)
        disc.reading.findings.push_back(std::move(f));
    inProjectLineOrder(disc.reading.findings);
    return disc;
}

void inProjectLineOrder(std::vector<ProjectFinding>& findings)
{
    std::vector<std::pair<std::size_t, ProjectFinding>> keyed;
    std::size_t key = 0;
    for (ProjectFinding& f : findings) {
        if (f.file.empty())
            key = f.line;
        keyed.emplace_back(key, std::move(f));
    }
    // The sort has to be stable: with equal keys, an include file's findings could otherwise land
    // before the project finding they follow.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    findings.clear();
    for (auto& [line, f] : keyed)
        findings.push_back(std::move(f));
}

} // namespace kavrin
