#pragma once
// A help project built into its help file by the built-in compiler: the project read from disc, each RTF
// topic file read whole, the topics walked into the help file as a topic file's are (hlp/hlp_writer.h).
// Nothing is written when a finding is an error.
#include <QString>
#include <string>
#include <vector>

namespace kavrin {

class Progress;

struct ProjectBuildRequest {
    QString projectFile;
    QString shownName = {}; // the project as findings name it; empty: `projectFile`. The files it names are
                            // shown from the folder of this name.
    QString output = {};    // empty: the project's HLP, else the project's name with ".hlp" beside it
    Progress* progress = nullptr; // hears of each topic file read, then of the topics walked into the help file
};

struct ProjectBuildResult {
    bool written = false;
    QString output;
    QString errorLog;                  // the project's ERRORLOG as found; empty when it names none
    std::vector<std::string> findings; // "FILE:LINE: error|warning: MESSAGE", UTF-8
    std::string refusal;               // why nothing was written, UTF-8; empty when written
};

// Whether a file name is a help project's (".hpj" in any letter case).
bool isHelpProjectName(const QString& name);

// Throws KavrinError when the project cannot be read or the help file cannot be written; an RTF topic file
// that cannot be read is a finding.
ProjectBuildResult buildHelpProject(const ProjectBuildRequest& request);

// The findings as the error log holds them, one a line (CR LF), through the safe write. Throws KavrinError.
void writeErrorLog(const QString& path, const std::vector<std::string>& findings);

} // namespace kavrin
