/*
 * Turns the text of a help project, or of a map file alone, into a HelpProject plus a list of
 * findings. A Reader walks the bytes line by line: section headers set its current section, and
 * each other line goes, stripped of its comment, to the parser of that section. Map lines can pull
 * in further files through the caller's IncludeReader, and those run through the same map parser
 * one level deeper. A faulty line does not stop the reading: it is recorded as an error or a
 * warning with its file and line number, so callers ask hasErrors afterwards. The small parsers at
 * the top return views into the text they are given, so that text must outlive their results.
 */
#include "project/help_project.h"

#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace kavrin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's bytes, without copying. Text of blanks alone comes back empty,
// which callers test for instead of looking at the first character.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Ignores case byte by byte through toupper, so how letters beyond ASCII compare depends on the C
// locale.
bool sameLetters(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

bool holdsBlank(std::string_view text) { return std::any_of(text.begin(), text.end(), isBlank); }

// Whether the bytes are UTF-8 throughout: sequences of the right length, no overlong forms or surrogates.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Stays 0 for a byte that cannot start a sequence: a continuation byte, 0xC0 and 0xC1
        // (which could start only overlong forms), and 0xF5 upwards.
        std::size_t length = 0;
        if (byte < 0x80)
            length = 1;
        else if (byte >= 0xC2 && byte < 0xE0)
            length = 2;
        else if (byte >= 0xE0 && byte < 0xF0)
            length = 3;
        else if (byte >= 0xF0 && byte < 0xF5)
            length = 4;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For the bytes C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Two-byte sequences need no such test, since a lead byte of at least 0xC2 already gives a
        // code of 0x80 or more.
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000)))
            return false;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        i += length;
    }
    return true;
}

// A text of the project as a message shows it: messages are UTF-8, and a project is in the Windows code page
// unless it was written as UTF-8.
std::string shown(std::string_view text) { return isUtf8(text) ? std::string(text) : cp1252ToUtf8(text); }

// A file from DOS may end with the end-of-file mark Ctrl+Z, which is not a part of its text.
std::string_view beforeEndMark(std::string_view bytes) { return bytes.substr(0, bytes.find('\x1A')); }

// Where a quoted text that starts at `at` ends (its closing character), or npos when it is not closed on the
// line. Macros quote with "..." and with `...'; an opening mark without its closing one is an ordinary character.
std::size_t quoteEnd(std::string_view line, std::size_t at)
{
    // `at` must be a valid index. The two styles do not mix: a text opened with a backtick runs to
    // the next apostrophe, and a double quote within it is passed over.
    const char close = line[at] == '"' ? '"' : line[at] == '`' ? '\'' : '\0';
    if (close == '\0')
        return std::string_view::npos;
    return line.find(close, at + 1);
}

// Whether a macro call starts the text, after blanks: a name and "(".
bool startsMacro(std::string_view text)
{
    // The name is letters, digits and "_", with no digit first, and blanks may stand before the
    // "(". So " CloseWindow (`main')" is a macro call, while " see below (2)" is not, because a
    // second word follows the first.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const std::size_t name = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
    if (i == name || std::isdigit(static_cast<unsigned char>(text[name])))
        return false;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i < text.size() && text[i] == '(';
}

// The line without its comment: ";" to the end of the line, except within quotes (a macro's argument, a
// caption, INDEX_SEPARATORS=";:"). Among macros a ";" between two macro calls separates them, as in
// the help file's own macro strings: "BrowseButtons(); CloseWindow(`main')" is one line of [CONFIG].
std::string_view withoutComment(std::string_view line, bool macros)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Three things must hold for a ";" to separate macros: the line is read as macros,
        // something stands before it, and a call follows it. In [CONFIG], "A(); B()" stays whole,
        // "A(); see below" is cut after "A()", and "; B()" is a comment from its start.
        if (line[i] == ';' && !(macros && !trim(line.substr(0, i)).empty() && startsMacro(line.substr(i + 1))))
            return line.substr(0, i);
        const std::size_t end = quoteEnd(line, i);
        // Jumps to the closing quote, and the loop's own step then moves past it, so a ";" within
        // the quotes is not looked at.
        if (end != std::string_view::npos)
            i = end;
    }
    return line;
}

// The text between a pair of double quotes around all of it, or the text itself.
std::string_view unquoted(std::string_view text)
{
    // The length test keeps a single quote character from being taken as both the opening and the
    // closing one. Blanks inside the quotes stay; callers that don't want them trim the result.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// A map number: decimal, or hex after "0x"; at most 32 bits.
std::optional<std::uint32_t> number(std::string_view text)
{
    unsigned base = 10;
    // More than two characters are required, so "0x" alone stays decimal and fails at the "x".
    // "0x409" becomes 4 * 256 + 0 * 16 + 9 = 1033. Signs and blanks are refused, so callers trim
    // first and can count on a value that is not negative.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = unsigned(std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
        // it is at most 0xFFFFFFFF before the next multiplication. 4294967295 passes and
        // 4294967296 does not.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Splits at the commas that stand outside quotes and parentheses.
std::vector<std::string_view> fields(std::string_view text)
{
    // Fields come back trimmed, and empty ones are kept because their position has a meaning:
    // "a,,b" gives three fields and an empty text gives one empty field. In "x,(1,2),y" the inner
    // comma is at depth 1, so "(1,2)" stays one field for parenthesized to take apart.
    std::vector<std::string_view> result;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A double quote that is not closed counts as an ordinary character, as in quoteEnd.
            const std::size_t end = text.find('"', i + 1);
            if (end != std::string_view::npos)
                i = end;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Held at 0 so that a stray ")" does not keep the later commas from splitting.
            depth = std::max(0, depth - 1);
        } else if (c == ',' && depth == 0) {
            result.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    result.push_back(trim(text.substr(start)));
    return result;
}

// The fields within "( ... )", or none when the text is not in parentheses.
std::optional<std::vector<std::string_view>> parenthesized(std::string_view text)
{
    // "()" passes and gives a single empty field rather than an empty list, so callers have to
    // check the fields themselves.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    return fields(text.substr(1, text.size() - 2));
}

// None is the state before the first header, where each line is warned about. Ignored follows an
// unknown or unclosed header: the header has been reported already, so the lines below it are
// dropped in silence.
enum class Section { None, Options, Files, Map, Alias, Windows, Config, Bitmaps, Baggage, Ignored };

Section sectionNamed(std::string_view name)
{
    static const std::pair<const char*, Section> known[] = {
        {"OPTIONS", Section::Options}, {"FILES", Section::Files},     {"MAP", Section::Map},
        {"ALIAS", Section::Alias},     {"WINDOWS", Section::Windows}, {"CONFIG", Section::Config},
        {"BITMAPS", Section::Bitmaps}, {"BAGGAGE", Section::Baggage},
    };
    const std::string key = upper(name);
    for (const auto& [text, section] : known)
        if (key == text)
            return section;
    return Section::Ignored;
}

// Options the help compilers take that this one does not act on yet.
bool knownUnsupportedOption(const std::string& name)
{
    // `name` must already be in capitals, as option passes it. These names get a "not supported"
    // warning instead of the "unknown option" one. An option that option comes to handle belongs
    // in its chain ahead of this test.
    static const char* const names[] = {"BUILD", "ICON",     "FORCEFONT", "MAPFONTSIZE", "MULTIKEY", "OLDKEYPHRASE",
                                        "OPTCDROM", "LANGUAGE", "DEFFONT", "DBCS",   "FTS",      "NOTES",
                                        "REPLACE", "TMPDIR",   "PREFIX",    "REVISIONS",   "VERSION"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* known) { return name == known; });
}

// Removes C comments ("//" to the end of the line, "/* ... */" over lines) as an include file holds them.
class CComments {
public:
    std::string strip(std::string_view line)
    {
        std::string result;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (inside_) {
                if (line.compare(i, 2, "*/") == 0) {
                    inside_ = false;
                    ++i;
                    result += ' ';
                }
            } else if (line.compare(i, 2, "//") == 0) {
                break;
            } else if (line.compare(i, 2, "/*") == 0) {
                inside_ = true;
                ++i;
            } else {
                result += line[i];
            }
        }
        return result;
    }

private:
    bool inside_ = false;
};

// An include within an include within ...: deeper than this is a mistake.
constexpr int deepestInclude = 8;
// The two limits act differently in window: a name that is too long makes the whole window an
// error, while a caption that is too long is cut with a warning.
constexpr std::size_t longestWindowName = 8;
constexpr std::size_t longestCaption = 50;

// Holds the state of one reading: the current section, the result so far and the keys already
// seen. read and readMap move the result out when they end, so an object serves for one call. It
// keeps a reference to the include callback, which must outlive it.
class Reader {
public:
    explicit Reader(const IncludeReader& includes) : includes_(includes) {}

    ProjectReading read(std::string_view bytes)
    {
        // The UTF-8 byte order mark has to go before the first line is read; otherwise that line
        // would not begin with "[" and its section header would be missed.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        bytes = beforeEndMark(bytes);
        std::size_t lineNumber = 0;
        forEachLine(bytes, [&](std::string_view line) { readLine(++lineNumber, line); });
        return std::move(reading_);
    }

    // A map file alone, read as an include file of [MAP] is; ";" begins a comment line as in the project.
    // `checkNumbers`: a number given twice is a warning here.
    ProjectReading readMap(std::string_view bytes, bool checkNumbers)
    {
        checkNumbers_ = checkNumbers;
        CComments comments;
        std::size_t lineNumber = 0;
        forEachLine(beforeEndMark(bytes), [&](std::string_view text) {
            ++lineNumber;
            const std::string stripped = comments.strip(text);
            const std::string_view line = trim(stripped);
            // The test for ";" is made here because mapLine does not know that comment mark. Depth
            // 1 and the include flag make other C lines in the file warnings or silent skips
            // instead of errors.
            if (!line.empty() && line.front() != ';')
                mapLine({}, lineNumber, line, 1, true);
        });
        return std::move(reading_);
    }

private:
    // An empty `file` stands for the file being read itself; formatProjectFinding puts the
    // caller's name in its place.
    void finding(ProjectFinding::Severity severity, const std::string& file, std::size_t line, std::string message)
    {
        reading_.findings.push_back({severity, file, line, std::move(message)});
    }
    void error(std::size_t line, std::string message) { finding(ProjectFinding::Severity::Error, {}, line, std::move(message)); }
    void warning(std::size_t line, std::string message) { finding(ProjectFinding::Severity::Warning, {}, line, std::move(message)); }

    void readLine(std::size_t line, std::string_view raw)
    {
        // The section in force before this line decides how ";" is read, so this must come before
        // a header changes section_. A line that is only a comment becomes empty here, and the
        // parsers below can rely on text that has a first character.
        const std::string_view text = trim(withoutComment(raw, section_ == Section::Config));
        if (text.empty())
            return;
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            if (close == std::string_view::npos) {
                error(line, msg::projectSectionUnclosed);
                // Without this, the lines below a broken header would be read by the rules of the
                // section before it and give misleading findings.
                section_ = Section::Ignored;
                return;
            }
            // Text after the "]" is ignored, and blanks inside the brackets are allowed: "[ map ]"
            // opens [MAP].
            const std::string_view name = trim(text.substr(1, close - 1));
            section_ = sectionNamed(name);
            if (section_ == Section::Ignored)
                warning(line, msg::projectSectionNotSupported(shown(name)));
            return;
        }
        HelpProject& project = reading_.project;
        switch (section_) {
        case Section::None:
            warning(line, msg::projectOutsideSection);
            break;
        case Section::Ignored:
            break;
        case Section::Options:
            option(line, text);
            break;
        case Section::Files:
            if (!directive(line, text))
                listEntry(project.files, fileKeys_, line, unquoted(text));
            break;
        case Section::Bitmaps:
            if (!directive(line, text))
                listEntry(project.bitmaps, bitmapKeys_, line, unquoted(text));
            break;
        case Section::Baggage:
            if (!directive(line, text))
                listEntry(project.baggage, baggageKeys_, line, unquoted(text));
            break;
        case Section::Config:
            if (!directive(line, text))
                project.config.push_back({std::string(text), line});
            break;
        case Section::Map: {
            CComments comments; // a "//" comment ends a line of [MAP] too
            // [MAP] does not go through directive, because mapLine handles "#include" and
            // "#define" itself. Depth 0 marks the project, so an include found here is the first
            // level.
            mapLine({}, line, trim(comments.strip(text)), 0, false);
            break;
        }
        case Section::Alias:
            if (!directive(line, text))
                alias(line, text);
            break;
        case Section::Windows:
            if (!directive(line, text))
                window(line, text);
            break;
        }
    }

    // "#..." outside [MAP]: a conditional or an include of the newer compilers, not taken yet.
    bool directive(std::size_t line, std::string_view text)
    {
        // Returns true when the line has been dealt with, in which case the caller must not parse
        // it as an entry of its section.
        if (text.front() != '#')
            return false;
        std::string_view word = trim(text.substr(1));
        word = word.substr(0, std::min(word.find_first_of(" \t"), word.size()));
        warning(line, msg::projectDirectiveNotSupported(shown(word)));
        return true;
    }

    // `keys`: the names of the list so far, in capitals and with "\\" for "/".
    void listEntry(std::vector<ProjectEntry>& list, std::unordered_set<std::string>& keys, std::size_t line,
                   std::string_view name)
    {
        // The key serves for comparison alone: "art/Logo.bmp" and "ART\LOGO.BMP" count as the same
        // entry. The list keeps the name as first written, and a repetition is warned about and
        // dropped.
        std::string key = upper(name);
        std::replace(key.begin(), key.end(), '/', '\\');
        if (!keys.insert(std::move(key)).second) {
            warning(line, msg::projectListedTwice(shown(name)));
            return;
        }
        list.push_back({std::string(name), line});
    }

    // ---- [OPTIONS]

    template <class T>
    void setOnce(Setting<T>& setting, const std::string& name, std::size_t line, T value)
    {
        // The later value wins here, unlike in the lists, maps, aliases and windows, where the
        // first entry stays. The stored line moves along with the value, and given() must be asked
        // before the assignment to see whether there was an earlier one.
        if (setting.given())
            warning(line, msg::projectOptionTwice(name));
        setting.value = std::move(value);
        setting.line = line;
    }

    static std::optional<bool> onOff(std::string_view value)
    {
        const std::string key = upper(value);
        if (key == "ON" || key == "YES" || key == "TRUE" || key == "1")
            return true;
        if (key == "OFF" || key == "NO" || key == "FALSE" || key == "0")
            return false;
        return std::nullopt;
    }

    static std::optional<Compression> compression(std::string_view value)
    {
        // Words are tried before numbers. "1" is no word here, so it reaches number() and gives
        // High, as does any other value but zero.
        const std::string key = upper(value);
        if (key == "FALSE" || key == "NO" || key == "OFF" || key == "0")
            return Compression::None;
        if (key == "MEDIUM")
            return Compression::Medium;
        if (key == "TRUE" || key == "YES" || key == "ON" || key == "HIGH" || key == "MAXIMUM")
            return Compression::High;
        // The newer compilers' numbers pick kinds of compression; any of them asks for it.
        if (const auto n = number(value))
            return *n == 0 ? Compression::None : Compression::High;
        return std::nullopt;
    }

    static std::vector<std::string> folders(std::string_view value)
    {
        // Commas within double quotes do not split, so a quoted folder name may hold one. Empty
        // fields, as from a trailing comma, are dropped.
        std::vector<std::string> result;
        for (std::string_view folder : fields(value)) {
            folder = trim(unquoted(folder));
            if (!folder.empty())
                result.emplace_back(folder);
        }
        return result;
    }

    void option(std::size_t line, std::string_view text)
    {
        // The first "=" splits, so a value may hold more of them. The name is put in capitals, and
        // the names compared below must be written that way too.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || trim(text.substr(0, equals)).empty()) {
            error(line, msg::projectOptionForm);
            return;
        }
        const std::string name = upper(trim(text.substr(0, equals)));
        const std::string_view value = trim(text.substr(equals + 1));
        ProjectOptions& o = reading_.project.options;
        // The helpers differ in what they do with quotes: plain keeps the value as written, while
        // file takes off a surrounding pair and the blanks inside it. A bad value is a warning and
        // leaves the setting as it was.
        auto bad = [&](const char* takes) { warning(line, msg::projectOptionValue(name, takes, shown(value))); };
        auto plain = [&](Setting<std::string>& setting) { setOnce(setting, name, line, std::string(value)); };
        auto file = [&](Setting<std::string>& setting) { setOnce(setting, name, line, std::string(trim(unquoted(value)))); };

        if (name == "TITLE")
            plain(o.title);
        else if (name == "CONTENTS" || name == "INDEX") // INDEX: the oldest compilers' name for it
            file(o.contents);
        else if (name == "COPYRIGHT")
            plain(o.copyright);
        else if (name == "CITATION")
            plain(o.citation);
        else if (name == "ROOT")
            setOnce(o.roots, name, line, folders(value));
        else if (name == "BMROOT")
            setOnce(o.bitmapRoots, name, line, folders(value));
        else if (name == "COMPRESS") {
            if (const auto kind = compression(value))
                setOnce(o.compress, name, line, *kind);
            else
                bad("FALSE, MEDIUM, HIGH or a number");
        } else if (name == "LCID") {
            // Takes the first word and ignores the rest: "0x409 0x0" gives 1033.
            const std::string_view first = value.substr(0, std::min(value.find_first_of(" \t"), value.size()));
            if (const auto lcid = number(first))
                setOnce(o.lcid, name, line, *lcid);
            else
                bad("a language number such as 0x409");
        } else if (name == "CHARSET") {
            const auto charset = number(value);
            if (charset && *charset <= 255)
                setOnce(o.charset, name, line, static_cast<int>(*charset));
            else
                bad("a character set number from 0 to 255");
        } else if (name == "HLP")
            file(o.helpFile);
        else if (name == "ERRORLOG")
            file(o.errorLog);
        else if (name == "CNT")
            file(o.contentsFile);
        else if (name == "REPORT") {
            if (const auto on = onOff(value))
                setOnce(o.report, name, line, *on);
            else
                bad("ON or OFF");
        } else if (name == "WARNING") {
            const auto level = number(value);
            if (level && *level >= 1 && *level <= 3)
                setOnce(o.warningLevel, name, line, static_cast<int>(*level));
            else
                bad("1, 2 or 3");
        } else if (name == "INDEX_SEPARATORS")
            setOnce(o.indexSeparators, name, line, std::string(unquoted(value)));
        else if (knownUnsupportedOption(name))
            warning(line, msg::projectOptionNotSupported(name));
        else
            warning(line, msg::projectUnknownOption(shown(name)));
    }

    // ---- [MAP] and its include files

    static std::string_view firstWord(std::string_view& text)
    {
        // Takes the word off the front of `text`, which the caller then goes on with. The "=" ends
        // a word but stays in the rest: "IDH_A=10" gives "IDH_A" and leaves "=10". A text that
        // starts with "=" gives an empty word.
        const std::size_t end = std::min(text.find_first_of(" \t="), text.size());
        const std::string_view word = text.substr(0, end);
        text = trim(text.substr(end));
        return word;
    }

    // `file` is the include file ("" the project); `depth` how deep it is included. In an include file, lines
    // that are other C are warned about rather than refused: a header is often shared with a program.
    void mapLine(const std::string& file, std::size_t line, std::string_view text, int depth, bool inInclude)
    {
        // Stripping C comments can leave nothing of a line, and the code below looks at the first
        // character.
        if (text.empty())
            return;
        auto report = [&](bool isError, std::string message) {
            finding(isError ? ProjectFinding::Severity::Error : ProjectFinding::Severity::Warning, file, line,
                    std::move(message));
        };
        if (text.front() == '#') {
            std::string_view rest = trim(text.substr(1));
            const std::string word = upper(firstWord(rest));
            if (word == "INCLUDE") {
                include(file, line, rest, depth);
                return;
            }
            if (word != "DEFINE") {
                // Include guards and the like of a C header carry no map numbers.
                if (!inInclude)
                    report(false, msg::projectDirectiveNotSupported(shown(word)));
                return;
            }
            const std::string_view context = firstWord(rest);
            if (context.empty()) {
                report(true, msg::projectMapForm);
                return;
            }
            if (rest.empty())
                return; // a name defined for the preprocessor only
            std::string_view value = rest;
            // Headers often put a value in parentheses: "#define IDH_A (100)" maps 100. One pair
            // is taken off, and an expression such as "(BASE+1)" then fails as a number and is
            // warned about.
            if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
                value = trim(value.substr(1, value.size() - 2));
            if (const auto n = number(value))
                addMap(file, line, context, *n);
            else
                report(false, msg::projectDefineNotNumber(shown(context)));
            return;
        }
        std::string_view rest = text;
        const std::string_view context = firstWord(rest);
        // The number may follow after blanks, after "=", or both, so "IDH_A 10", "IDH_A=10" and
        // "IDH_A = 10" all map to 10.
        if (!rest.empty() && rest.front() == '=')
            rest = trim(rest.substr(1));
        if (context.empty() || rest.empty()) {
            if (inInclude)
                report(false, msg::projectNotMapLine(shown(text)));
            else
                report(true, msg::projectMapForm);
            return;
        }
        if (const auto n = number(rest))
            addMap(file, line, context, *n);
        else if (inInclude)
            report(false, msg::projectNotMapLine(shown(text)));
        else
            report(true, msg::projectMapNumber(shown(rest)));
    }

    void addMap(const std::string& file, std::size_t line, std::string_view context, std::uint32_t n)
    {
        auto& map = reading_.project.map;
        // Context names are compared without case, and the first mapping stays. A repeated name
        // returns here, before its number is noted, so it cannot set off the warning about numbers
        // as well.
        if (!mapped_.insert(upper(context)).second) {
            finding(ProjectFinding::Severity::Warning, file, line, msg::projectContextMappedTwice(shown(context)));
            return;
        }
        // map.size() is the index the entry gets from the push_back below, so the two must stay in
        // this order. A number seen before keeps its first index, and the warning names that first
        // context. The new entry is added all the same: two contexts may share a number.
        if (const auto [same, added] = numbers_.try_emplace(n, map.size()); !added && checkNumbers_)
            finding(ProjectFinding::Severity::Warning, file, line, msg::projectMapNumberTwice(n, shown(map[same->second].context)));
        map.push_back({std::string(context), n, file, line});
    }

    void include(const std::string& file, std::size_t line, std::string_view rest, int depth)
    {
        const bool quoted = rest.size() >= 2 && rest.front() == '"' && rest.back() == '"';
        const bool angled = rest.size() >= 2 && rest.front() == '<' && rest.back() == '>';
        // A form without quotes or angle brackets, and one with nothing between them, both end as
        // an empty name and give the same error.
        const std::string name = quoted || angled ? std::string(trim(rest.substr(1, rest.size() - 2))) : std::string();
        if (name.empty()) {
            finding(ProjectFinding::Severity::Error, file, line, msg::projectIncludeForm);
            return;
        }
        // Lines of the project have depth 0, so includes nest up to eight files deep, and an
        // include line in the eighth is refused. A map file read alone starts at depth 1 and has
        // one level less.
        if (depth >= deepestInclude) {
            finding(ProjectFinding::Severity::Error, file, line, msg::projectIncludeTooDeep(shown(name), deepestInclude));
            return;
        }
        IncludedFile included;
        // The callback may be empty, and calling an empty std::function would throw. It gets the
        // including file's name too, with "" for the project.
        if (includes_)
            included = includes_(name, file);
        for (std::string& note : included.notes)
            finding(ProjectFinding::Severity::Warning, file, line, std::move(note));
        if (!included.found) {
            finding(ProjectFinding::Severity::Warning, file, line, msg::projectIncludeMissing(shown(name)));
            return;
        }
        const std::string shownFile = included.file.empty() ? shown(name) : included.file;
        // Each file once, as a C header guards itself: included again, its numbers would all be twice.
        const std::string key = upper(shownFile);
        // This comes after the callback because the key is the file name the callback reports, so
        // two spellings that lead to one file match. The key is stored before the file's lines are
        // read, which also ends a circle of includes: the second visit returns here without a
        // finding.
        if (std::find(read_.begin(), read_.end(), key) != read_.end())
            return;
        read_.push_back(key);
        CComments comments;
        std::size_t lineNumber = 0;
        forEachLine(beforeEndMark(included.bytes), [&](std::string_view text) {
            ++lineNumber;
            // One level deeper, so an include line in this file comes back to include with the
            // raised depth. Findings and map entries carry this file's name and its own line
            // numbers.
            mapLine(shownFile, lineNumber, trim(comments.strip(text)), depth + 1, true);
        });
    }

    // ---- [ALIAS]

    void alias(std::size_t line, std::string_view text)
    {
        const std::size_t equals = text.find('=');
        const std::string_view context = equals == std::string_view::npos ? text : trim(text.substr(0, equals));
        const std::string_view target = equals == std::string_view::npos ? std::string_view() : trim(text.substr(equals + 1));
        // Both sides must be single words, and a second "=" is refused: "old=new" passes,
        // "old=new=x" and "old name=new" do not.
        if (context.empty() || target.empty() || holdsBlank(context) || holdsBlank(target) ||
            target.find('=') != std::string_view::npos) {
            error(line, msg::projectAliasForm);
            return;
        }
        auto& aliases = reading_.project.aliases;
        if (!aliased_.insert(upper(context)).second) {
            warning(line, msg::projectAliasTwice(shown(context)));
            return;
        }
        aliases.push_back({std::string(context), std::string(target), line});
    }

    // ---- [WINDOWS]

    static std::optional<WindowColour> colour(std::string_view text, bool& ok)
    {
        // Tells an absent colour from a malformed one, as both return nullopt: an empty field or
        // "()" leaves `ok` true, while a failed parse leaves it false. The caller must look at
        // `ok` after each call.
        ok = true;
        if (text.empty() || text == "()")
            return std::nullopt;
        const auto parts = parenthesized(text);
        ok = false;
        if (!parts)
            return std::nullopt;
        if (parts->size() == 1 && !(*parts)[0].empty() && ((*parts)[0][0] == 'r' || (*parts)[0][0] == 'R')) {
            // The newer compilers' form: one colour value, red in the low byte.
            const auto value = number(trim((*parts)[0].substr(1)));
            if (!value || *value > 0xFFFFFF)
                return std::nullopt;
            ok = true;
            // For "(r0x0080FF)" the low byte gives red 255, the next one green 128 and the top one
            // blue 0.
            return WindowColour{std::uint8_t(*value & 0xFF), std::uint8_t((*value >> 8) & 0xFF),
                                std::uint8_t(*value >> 16)};
        }
        if (parts->size() != 3)
            return std::nullopt;
        std::array<std::uint8_t, 3> rgb{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = number((*parts)[i]);
            if (!value || *value > 255)
                return std::nullopt;
            rgb[i] = std::uint8_t(*value);
        }
        ok = true;
        return WindowColour{rgb[0], rgb[1], rgb[2]};
    }

    // Takes name=caption,position,state,colour,non-scrolling colour,flags, where fields may be
    // empty or left off at the end. The window is built in a local and stored at the very end, so
    // an error in any field leaves nothing of it in the project.
    void window(std::size_t line, std::string_view text)
    {
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || trim(text.substr(0, equals)).empty()) {
            error(line, msg::projectWindowForm);
            return;
        }
        HelpWindow w;
        w.name = std::string(trim(text.substr(0, equals)));
        w.line = line;
        if (w.name.size() > longestWindowName || holdsBlank(w.name)) {
            error(line, msg::projectWindowName(shown(w.name)));
            return;
        }
        const auto parts = fields(trim(text.substr(equals + 1)));
        // A field past the end reads as empty, so a short definition and one with empty fields
        // take the same path.
        auto field = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
        auto bad = [&](const char* what, std::string_view given) {
            error(line, msg::projectWindowField(shown(w.name), what, shown(given)));
        };

        if (const std::string_view caption = field(0); !caption.empty()) {
            // Catches a caption with an opening quote but no closing one at its end, including a
            // lone quote character. A caption without quotes is accepted as it stands.
            if (caption.front() == '"' && (caption.size() < 2 || caption.back() != '"')) {
                bad("caption", caption);
                return;
            }
            w.caption = std::string(unquoted(caption));
            if (w.caption->size() > longestCaption) {
                warning(line, msg::projectWindowCaptionCut(shown(w.name)));
                w.caption->resize(longestCaption);
            }
        }
        if (const std::string_view place = field(1); !place.empty()) {
            const auto numbers = parenthesized(place);
            if (!numbers || numbers->size() > 4) {
                bad("position", place);
                return;
            }
            std::optional<int>* slots[] = {&w.x, &w.y, &w.width, &w.height};
            // An empty number leaves its slot unset: "(10,,300)" sets x to 10 and width to 300,
            // with y and height not given. The check for more than four numbers keeps the index
            // within `slots`.
            for (std::size_t i = 0; i < numbers->size(); ++i) {
                if ((*numbers)[i].empty())
                    continue;
                const auto value = number((*numbers)[i]);
                if (!value || *value > 0xFFFF) {
                    bad("position", place);
                    return;
                }
                *slots[i] = static_cast<int>(*value);
            }
        }
        if (const std::string_view state = field(2); !state.empty()) {
            const auto value = number(state);
            if (!value || *value > 0xFFFF) {
                bad("state", state);
                return;
            }
            w.state = *value;
        }
        bool ok = true;
        w.colour = colour(field(3), ok);
        if (!ok) {
            bad("colour", field(3));
            return;
        }
        w.nonScrollColour = colour(field(4), ok);
        if (!ok) {
            bad("non-scrolling colour", field(4));
            return;
        }
        if (std::string_view flags = field(5); !flags.empty()) {
            // The "f" before the flags is optional, so "f2" and "2" both give 2. An "f" with
            // nothing after it is an error, since number refuses empty text.
            if (flags.front() == 'f' || flags.front() == 'F')
                flags.remove_prefix(1);
            const auto value = number(trim(flags));
            if (!value) {
                bad("flags", field(5));
                return;
            }
            w.flags = *value;
        }
        if (parts.size() > 6)
            warning(line, msg::projectWindowExtra(shown(w.name)));
        // Names are compared without case and the first definition stays. As this comes last, a
        // repeated window still has its fields checked and reported.
        if (findWindow(reading_.project, w.name)) {
            warning(line, msg::projectWindowTwice(shown(w.name)));
            return;
        }
        reading_.project.windows.push_back(std::move(w));
    }

    const IncludeReader& includes_;
    ProjectReading reading_;
    Section section_ = Section::None;
    std::vector<std::string> read_; // the include files read, by their names in capitals
    // What the lists hold so far, in capitals, so that a long list is checked for twice-given names at once.
    std::unordered_set<std::string> fileKeys_, bitmapKeys_, baggageKeys_, mapped_, aliased_;
    std::unordered_map<std::uint32_t, std::size_t> numbers_; // a map number's first entry
    bool checkNumbers_ = true;
};

} // namespace

ProjectReading readHelpProject(std::string_view bytes, const IncludeReader& includes)
{
    // The Reader lives for this one expression, so the callback is used during the call and not
    // kept afterwards.
    return Reader(includes).read(bytes);
}

ProjectReading readMapLines(std::string_view bytes, bool checkNumbers, const IncludeReader& includes)
{
    return Reader(includes).readMap(bytes, checkNumbers);
}

// Gives "name:line: severity: message", for example "guide.hpj:12: warning: ...". `projectFile` is
// used when the finding names no file of its own; a finding from an include names that file.
std::string formatProjectFinding(std::string_view projectFile, const ProjectFinding& finding)
{
    std::string text(finding.file.empty() ? projectFile : std::string_view(finding.file));
    text += ':' + std::to_string(finding.line) + ": ";
    text += finding.severity == ProjectFinding::Severity::Error ? "error: " : "warning: ";
    return text + finding.message;
}

// Warnings do not count, and an empty list gives false.
bool hasErrors(const std::vector<ProjectFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const ProjectFinding& f) { return f.severity == ProjectFinding::Severity::Error; });
}

// Returns a pointer into the project's own list, or null when no window has the name. Adding
// windows or destroying the project can leave it dangling, so it should not be kept.
const HelpWindow* findWindow(const HelpProject& project, std::string_view name)
{
    for (const HelpWindow& w : project.windows)
        if (sameLetters(w.name, name))
            return &w;
    return nullptr;
}

} // namespace kavrin
