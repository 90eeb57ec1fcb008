#include "hlp/map_file.h"

#include "project/help_project.h"

namespace kavrin::hlp {

MapRead readMapFile(std::string_view text)
{
    // The help project's reader reads these lines for [MAP] and its include files: one reader for both.
    ProjectReading read = readMapLines(text, false);
    MapRead out;
    for (kavrin::MapEntry& entry : read.project.map)
        out.entries.push_back({std::move(entry.context), entry.number, entry.line});
    for (ProjectFinding& finding : read.findings)
        out.notes.push_back({finding.severity == ProjectFinding::Severity::Error, finding.line, std::move(finding.message)});
    return out;
}

} // namespace kavrin::hlp
