/*
 * Builds a help project into a help file: readProjectOnDisc gives the project and the paths of its
 * files, each topic file is read into an RtfDocument, the options are copied into
 * hlp::HelpOptions, and hlp::compileHelpDocuments makes the bytes. Findings from the reading, from
 * this code and from the compiler gather in one list, which is formatted at the end and decides
 * whether the output is written. A refusal is returned in the result, while a failed write throws.
 */
#include "project/project_build.h"

#include "body/code_pages.h"
#include "body/rtf_document.h"
#include "hlp/hlp_writer.h"
#include "hlp/picture_decoder.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/qt_text.h"
#include "project/help_project.h"
#include "project/project_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

namespace kavrin {

namespace {

// A note's code-page bytes (it may quote the topic's text) as UTF-8.
std::string noteText(const std::string& bytes, int codePage)
{
    if (codePage == 1252 || codePage <= 0)
        return utf8(fromCp1252(bytes));
    // Each code page's table is built once, on the first note that needs it, and kept for later
    // calls. It holds the upper 128 bytes only; a byte no character maps to stays U+FFFD.
    static std::map<int, std::array<char32_t, 128>> tables;
    auto [at, isNew] = tables.try_emplace(codePage);
    std::array<char32_t, 128>& table = at->second;
    if (isNew) {
        table.fill(0xFFFD);
        for (char32_t c = 0xFFFD; c >= 0x80; --c)
            if (const int b = body::codePageByte(c, codePage); b >= 0x80)
                table[std::size_t(b - 0x80)] = c; // the lowest code point wins
    }
    std::u32string out;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        out += b < 0x80 ? char32_t(b) : table[b - 0x80];
    }
    return utf8(QString::fromUcs4(out.data(), qsizetype(out.size())));
}

hlp::WindowRecord windowRecord(const HelpWindow& window)
{
    hlp::WindowRecord out;
    out.name = window.name;
    out.caption = window.caption;
    out.x = window.x;
    out.y = window.y;
    out.width = window.width;
    out.height = window.height;
    out.state = window.state;
    const auto colour = [](const std::optional<WindowColour>& c) -> std::optional<hlp::Colour> {
        if (!c)
            return std::nullopt;
        return hlp::Colour{c->red, c->green, c->blue};
    };
    out.colour = colour(window.colour);
    out.nonScrollColour = colour(window.nonScrollColour);
    // Only the lowest bit counts: flags 1 and 3 give on top, 2 or no flags at all do not.
    out.onTop = window.flags && (*window.flags & 1);
    return out;
}

ProjectFinding warningAt(std::size_t line, std::string message, std::string file = {})
{
    return {ProjectFinding::Severity::Warning, std::move(file), line, std::move(message)};
}

} // namespace

bool isHelpProjectName(const QString& name) { return name.endsWith(QLatin1String(".hpj"), Qt::CaseInsensitive); }

ProjectBuildResult buildHelpProject(const ProjectBuildRequest& request)
{
    ProjectBuildResult result;
    const QString projectShown = request.shownName.isEmpty() ? request.projectFile : request.shownName;
    const std::string projectName = utf8(projectShown);
    ProjectOnDisc disc = readProjectOnDisc(request.projectFile);
    const HelpProject& project = disc.reading.project;
    const ProjectOptions& options = project.options;
    // This second ProjectFiles looks up the output, the error log and the pictures. Its folder
    // findings are not taken, since readProjectOnDisc has already put the same ones into the
    // reading.
    ProjectFiles files(request.projectFile, options);

    // The files the project names, shown from the folder the project is shown in.
    const QString shownFolder = QFileInfo(projectShown).path();
    // With the project shown as docs/app.hpj, a.rtf becomes docs/a.rtf; an absolute name stays as
    // it is. An empty name means the project file itself, as in a MapEntry.
    auto shown = [&](const std::string& name) {
        if (name.empty())
            return projectName;
        if (shownFolder == QLatin1String(".") || QDir::isAbsolutePath(fromUtf8(name)))
            return name;
        return utf8(QDir::cleanPath(shownFolder + '/' + fromUtf8(name)));
    };

    std::vector<ProjectFinding> findings = std::move(disc.reading.findings);
    for (ProjectFinding& finding : findings)
        if (!finding.file.empty())
            finding.file = shown(finding.file);
    // What the project gives that this build does not use yet.
    auto notUsed = [&](const char* name, std::size_t line) {
        if (line)
            findings.push_back(warningAt(line, msg::projectOptionNotSupported(name)));
    };
    notUsed("CITATION", options.citation.line);
    notUsed("REPORT", options.report.line);
    notUsed("WARNING", options.warningLevel.line);
    notUsed("CNT", options.contentsFile.line);
    notUsed("INDEX_SEPARATORS", options.indexSeparators.line);
    for (const ProjectEntry& entry : project.baggage)
        findings.push_back(warningAt(entry.line, msg::projectBaggageNotSupported(entry.text)));

    inProjectLineOrder(findings);

    if (!request.output.isEmpty()) {
        result.output = request.output;
    } else if (options.helpFile.given()) {
        FoundFile found = files.outputFile(options.helpFile.value);
        for (std::string& note : found.notes)
            findings.push_back(warningAt(options.helpFile.line, std::move(note)));
        result.output = found.path;
    }
    // Reached with no HLP, or with one whose folder was not found: app.hpj then gives app.hlp
    // beside it.
    if (result.output.isEmpty())
        result.output = QString::fromStdString(replaceExtension(utf8(request.projectFile), ".hlp"));
    if (options.errorLog.given())
        result.errorLog = files.outputFile(options.errorLog.value).path;

    // Checked before the compile, so that the final write does not replace the project file; the
    // loop below does the same for each topic file.
    if (sameFile(result.output, request.projectFile)) {
        result.refusal = msg::helpWouldReplaceTopicFile(utf8(result.output));
        return result;
    }

    // The topic files, each read whole; one that cannot be read is an error on its line.
    std::vector<std::unique_ptr<body::RtfDocument>> documents;
    std::vector<hlp::HelpDocument> sources;
    std::map<std::string, int> codePages; // of each file as shown
    for (std::size_t i = 0; i < disc.topicFiles.size(); ++i) {
        reportProgress(request.progress, 0, 0); // how many topics the files hold is known once they are read
        const QString& path = disc.topicFiles[i];
        // Index i serves both lists because readProjectOnDisc keeps an entry and an empty path for
        // a missing file. Dropping the empty paths there would put read errors on the wrong lines.
        if (path.isEmpty())
            continue; // not there: the reader said so
        if (sameFile(result.output, path)) {
            result.refusal = msg::helpWouldReplaceTopicFile(utf8(result.output));
            return result;
        }
        std::string bytes;
        try {
            bytes = readWholeFile(path);
        } catch (const KavrinError& error) {
            findings.push_back({ProjectFinding::Severity::Error, {}, project.files[i].line, error.message()});
            continue;
        }
        // `sources` holds plain pointers to the documents. Each document is on the heap, so its
        // address stays the same when the vector grows, and `documents` has to live until the
        // compile is done.
        documents.push_back(std::make_unique<body::RtfDocument>(body::readRtfDocument(bytes)));
        const std::string name = shown(files.shownName(path));
        codePages[name] = documents.back()->codePage;
        sources.push_back({name, documents.back().get()});
    }

    hlp::HelpOptions help;
    help.title = options.title.value;
    help.copyright = options.copyright.value;
    help.compress = options.compress.value != Compression::None;
    help.browseButtons = false; // the project's [CONFIG] says which buttons it wants
    help.genDate = std::uint32_t(QDateTime::currentSecsSinceEpoch());
    for (const ProjectEntry& macro : project.config)
        help.startMacros.push_back({macro.text, projectName, macro.line});
    for (const ProjectAlias& alias : project.aliases)
        help.aliases.push_back({alias.context, alias.target, projectName, alias.line});
    if (options.contents.given())
        help.contents = hlp::ProjectText{options.contents.value, projectName, options.contents.line};
    // A number given twice the reader has said already: its first entry is kept.
    std::set<std::uint32_t> numbers;
    // insert reports false for a number already in the set, so the numbers 10, 20, 10 pass on only
    // the first two entries.
    for (const MapEntry& entry : project.map)
        if (numbers.insert(entry.number).second)
            help.map.push_back({entry.context, entry.number, entry.line, shown(entry.file)});
    for (const HelpWindow& window : project.windows)
        help.windows.push_back(windowRecord(window));
    help.namedWindows = true;
    help.linksToFiles = true;
    // Only the low 16 bits are kept: 0x10409 becomes 0x0409.
    if (options.lcid.given())
        help.lcid = std::uint16_t(options.lcid.value & 0xFFFF);
    if (options.charset.given())
        help.charset = std::uint8_t(options.charset.value);
    help.projectPictures = true;
    help.progress = request.progress;
    help.decodePicture = hlp::decodeEmbeddedPicture;
    // Called back during the compile and holds this function's locals by reference, so `help` must
    // not be used after the function returns. A picture that is missing and one that cannot be
    // read give the same answer, none.
    help.pictureFile = [&](const std::string& name) -> std::optional<std::string> {
        const FoundFile found = files.picture(name);
        if (!found)
            return std::nullopt;
        try {
            return readWholeFile(found.path);
        } catch (const KavrinError&) {
            return std::nullopt;
        }
    };

    hlp::HelpBuild build;
    if (!hasErrors(findings))
        build = hlp::compileHelpDocuments(sources, help);
    for (const std::vector<hlp::Note>* notes : {&build.notes, &build.mapNotes})
        for (const hlp::Note& note : *notes) {
            const auto page = codePages.find(note.file);
            // A note on the project itself gets an empty file name, which formatProjectFinding
            // replaces with the project's name. A note whose file has no code page recorded is
            // read as Windows-1252.
            findings.push_back({note.error ? ProjectFinding::Severity::Error : ProjectFinding::Severity::Warning,
                                note.file == projectName ? std::string() : note.file, note.line,
                                noteText(note.message, page == codePages.end() ? 1252 : page->second)});
        }
    for (const ProjectFinding& finding : findings)
        result.findings.push_back(formatProjectFinding(projectName, finding));

    // The order tells the two refusals apart: errors, or no bytes with notes to explain it, come
    // first; no bytes without a note is reported as no topics.
    if (hasErrors(findings) || (!build.bytes && !build.notes.empty())) {
        result.refusal = msg::helpProjectNotWritten;
        return result;
    }
    if (!build.bytes) {
        result.refusal = msg::helpProjectNoTopics;
        return result;
    }
    writeWholeFile(result.output, *build.bytes);
    result.written = true;
    return result;
}

void writeErrorLog(const QString& path, const std::vector<std::string>& findings)
{
    // Each finding ends in CR LF, the last one too, and an empty list writes an empty file.
    // buildHelpProject only gives the log's path; writing it is left to the caller.
    std::string text;
    for (const std::string& finding : findings)
        text += finding + "\r\n";
    writeWholeFile(path, text);
}

} // namespace kavrin
