#pragma once
// The help project file (.hpj) as the help compiler reads it: the bytes in, the project and the findings out,
// each finding naming its line. Pure: the files the project names are found by the caller; an `#include` of
// the [MAP] section is read through a callback, so the text of an include file comes in the same way.
//
// Texts (titles, names, macros) stay the bytes the author wrote, in the project's code page. Findings are
// UTF-8: a text they quote is taken as UTF-8 where it is that, else converted from Windows-1252.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// A value of the project with the line that gave it; line 0: not given, `value` is the default.
template <class T>
struct Setting {
    T value{};
    std::size_t line = 0;
    bool given() const { return line != 0; }
};

// One entry of a list section ([FILES], [CONFIG], [BITMAPS], [BAGGAGE]).
struct ProjectEntry {
    std::string text;
    std::size_t line = 0;
};

enum class Compression { None, Medium, High };

struct ProjectOptions {
    Setting<std::string> title;
    Setting<std::string> contents; // the context string of the first topic shown
    Setting<std::string> copyright;
    Setting<std::string> citation;
    Setting<std::vector<std::string>> roots;       // ROOT: folders of the topic files, in search order
    Setting<std::vector<std::string>> bitmapRoots; // BMROOT: folders of the pictures
    Setting<Compression> compress{Compression::None};
    Setting<std::uint32_t> lcid; // the language, the first number of LCID
    Setting<int> charset;        // a Windows character set number, 0 to 255
    Setting<std::string> helpFile; // HLP: the help file to write
    Setting<std::string> errorLog;
    Setting<bool> report{false};
    Setting<int> warningLevel{3};      // WARNING: 1 to 3
    Setting<std::string> contentsFile; // CNT
    Setting<std::string> indexSeparators;
};

struct MapEntry {
    std::string context;   // the context string
    std::uint32_t number = 0;
    std::string file;      // the include file that holds the line as the reader named it; empty: the project
    std::size_t line = 0;
};

struct ProjectAlias {
    std::string context; // the context string the RTF files may name
    std::string target;  // the context string it stands for
    std::size_t line = 0;
};

struct WindowColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const WindowColour&) const = default;
};

// A line of [WINDOWS]: `name = "caption", (x, y, width, height), state, (r, g, b), (r, g, b), flags`, any
// field left out or empty. Positions are in the help viewer's units (0 to 1023 across the screen).
struct HelpWindow {
    std::string name; // "main" is the main window, every other name a secondary window
    std::optional<std::string> caption;
    std::optional<int> x, y, width, height;
    std::optional<std::uint32_t> state;        // 0 as placed, 1 maximized, larger values as the author gave them
    std::optional<WindowColour> colour;        // of the scrolling region
    std::optional<WindowColour> nonScrollColour;
    std::optional<std::uint32_t> flags;        // "1" or "f1": on top
    std::size_t line = 0;
};

struct HelpProject {
    ProjectOptions options;
    std::vector<ProjectEntry> files;   // [FILES]: the RTF topic files, as named
    std::vector<MapEntry> map;
    std::vector<ProjectAlias> aliases;
    std::vector<HelpWindow> windows;   // in the order of the lines
    std::vector<ProjectEntry> config;  // [CONFIG]: one macro an entry, run at start-up in this order
    std::vector<ProjectEntry> bitmaps;
    std::vector<ProjectEntry> baggage;
};

struct ProjectFinding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string file; // the file that holds the line, as named in the project; empty: the project file
    std::size_t line = 0;
    std::string message;
};

// What the caller found for an `#include` in [MAP].
struct IncludedFile {
    bool found = false;
    std::string bytes;
    // How the lines of the file are named in findings; empty: the name as the project gives it.
    std::string file;
    // Warnings about the way the file was found (a Windows path taken as a relative one, names differing only
    // in letter case), reported on the `#include` line.
    std::vector<std::string> notes;
};
// Gets the name as written between the quotes or angle brackets, and the file that holds the `#include`
// (empty: the project).
using IncludeReader = std::function<IncludedFile(const std::string& name, const std::string& includingFile)>;

struct ProjectReading {
    HelpProject project;
    std::vector<ProjectFinding> findings; // in the order of the lines, an include file's where it is included
};

// Without a reader every `#include` is a file that is not there.
ProjectReading readHelpProject(std::string_view bytes, const IncludeReader& includes = {});

// A map file by itself (a C header, or lines as [MAP] takes them), read as an `#include` of [MAP] is: other C
// is a warning, never an error. The entries and findings name no file. `checkNumbers`: a number given twice
// is a warning here (false when the caller says it).
ProjectReading readMapLines(std::string_view bytes, bool checkNumbers = true, const IncludeReader& includes = {});

// "FILE:LINE: error: MESSAGE" (or "warning"), FILE the finding's own file or else `projectFile`. UTF-8 in and out.
std::string formatProjectFinding(std::string_view projectFile, const ProjectFinding& finding);

bool hasErrors(const std::vector<ProjectFinding>& findings);

// The window of that name (letter case does not count), or none.
const HelpWindow* findWindow(const HelpProject& project, std::string_view name);

} // namespace kavrin
