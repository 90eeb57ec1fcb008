#pragma once
// The map file of a help file: the numbers applications ask for topics by (HELP_CONTEXT), one a line as
// `ID number` or a C header's `#define ID number`, decimal or 0x hex, read as the help project's [MAP]
// include files are (project/help_project.h). Pure: the file's bytes in.
#include "hlp/hlp_writer.h"

#include <string_view>
#include <vector>

namespace kavrin::hlp {

struct MapRead {
    std::vector<MapEntry> entries;
    std::vector<Note> notes; // lines of the map file
};

// Blank lines, C comments, `;` comment lines and other preprocessor lines are passed over; a line of
// another form is a warning and left out. A number given twice is left for the build to say.
MapRead readMapFile(std::string_view text);

} // namespace kavrin::hlp
