#pragma once
// The files a help project names, found on disc as their authors named them on Windows: "\" between folders,
// any letter case, and paths of the author's old machine ("C:\HELP\a.rtf") taken as relative to the project
// where a file of that name is there.
#include "project/help_project.h"

#include <QHash>
#include <QString>
#include <string>
#include <vector>

namespace kavrin {

struct FoundFile {
    QString path;                   // empty: not there
    std::vector<std::string> notes; // warnings on how it was found, UTF-8
    explicit operator bool() const { return !path.isEmpty(); }
};

class ProjectFiles {
public:
    // The ROOT and BMROOT folders of `options` are found here, once.
    ProjectFiles(const QString& projectFile, const ProjectOptions& options);

    const QString& projectFolder() const { return folder_; }
    // ROOT and BMROOT folders that are not there, or were found by another name.
    const std::vector<ProjectFinding>& folderFindings() const { return folderFindings_; }

    // A topic file of [FILES]: in the ROOT folders, then in the project's folder.
    FoundFile topicFile(const std::string& name);
    // A picture: in the BMROOT folders, the ROOT folders, then the project's folder.
    FoundFile picture(const std::string& name);
    // A file of [BAGGAGE]: in the ROOT folders, then the project's folder.
    FoundFile baggage(const std::string& name);
    // An include file of [MAP]: beside the file that includes it, in the project's folder, then ROOT.
    // `includingFile` is a path as shownName() gives it; empty: the project.
    FoundFile includeFile(const std::string& name, const std::string& includingFile);
    // A file the build writes (HLP, ERRORLOG, CNT): its folder found as above from the project's folder, the
    // bare name kept; a folder of another machine that is not here gives the project's folder.
    FoundFile outputFile(const std::string& name);

    // Reads [MAP]'s include files with includeFile(); in findings they are named by shownName().
    IncludeReader includeReader();

    // A path as findings name it: relative to the project's folder where it lies within it. UTF-8.
    std::string shownName(const QString& path) const;

    // The file or folder by these rules in the first of `folders` that holds it.
    enum class Kind { File, Folder };
    FoundFile find(const std::string& name, const std::vector<QString>& folders, Kind kind);

private:
    struct Entry {
        QString name;
        bool folder = false;
    };
    struct Listing {
        std::vector<Entry> entries;
        QHash<QString, std::vector<std::size_t>> byFolded; // by the case-folded name
    };
    const Listing& listing(const QString& folder);
    std::vector<const Entry*> matches(const QString& folder, const QString& name, bool wantFolder);
    // As find(), without the note on a path of another machine: `foreign` tells whether it was one.
    FoundFile findAs(const std::string& name, const std::vector<QString>& folders, Kind kind, bool& foreign);
    QString walk(const QString& from, const QStringList& parts, Kind kind, std::vector<std::string>& notes);
    std::vector<QString> findFolders(const Setting<std::vector<std::string>>& setting);

    QString folder_;
    std::vector<QString> roots_, bitmapRoots_;
    std::vector<ProjectFinding> folderFindings_;
    QHash<QString, Listing> listings_; // each folder listed once
};

// A project read from disc: its findings, those of its include files and of the files it names, in the order
// of the project's lines. The paths stand beside the project's lists, empty where a file is not there; an entry
// that names a file found for an entry before it is left out of its list.
struct ProjectOnDisc {
    ProjectReading reading;
    QString folder;
    std::vector<QString> topicFiles; // beside reading.project.files
    std::vector<QString> bitmaps;    // beside reading.project.bitmaps
    std::vector<QString> baggage;    // beside reading.project.baggage
};

// Fails with "Cannot open file %s" (KavrinError) when the project file cannot be read.
ProjectOnDisc readProjectOnDisc(const QString& projectFile);

// Into the order of the project's lines; an include file's findings stay after the project line before them.
void inProjectLineOrder(std::vector<ProjectFinding>& findings);

} // namespace kavrin
