// The body reader over any bytes, as a stored body and as RTF text: it never fails, and every place it names
// lies inside the input: a diagnostic on the backslash or brace it is about, a picture on its backslash, a
// target within the text; the check's scan of a stored body finds what the model holds; and a model read
// into the room of another is the same as one read afresh.
#include "body/body.h"
#include "fuzz/fuzz_support.h"

#include <string>
#include <vector>

namespace {

using namespace kavrin;

char expectedAt(const body::Diagnostic& d)
{
    switch (d.kind) {
    case body::Diagnostic::StrayClose: return '}';
    case body::Diagnostic::UnclosedGroup: return '{';
    default: return '\\';
    }
}

// The offset in `text` of a position, or npos when the position lies outside it.
struct Lines {
    explicit Lines(std::string_view text, std::size_t first) : text(text), first(first)
    {
        starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(i + 1);
    }
    std::size_t offset(const body::Position& p) const
    {
        if (p.line < first || p.line - first >= starts.size())
            return std::string_view::npos;
        const std::size_t start = starts[p.line - first];
        const std::size_t end = p.line - first + 1 < starts.size() ? starts[p.line - first + 1] : text.size();
        return p.column <= end - start ? start + p.column : std::string_view::npos;
    }
    std::string_view text;
    std::size_t first;
    std::vector<std::size_t> starts;
};

void checkPlaces(const body::Body& model, std::string_view text, const Lines& lines)
{
    for (const body::Diagnostic& d : model.diagnostics) {
        const std::size_t at = lines.offset(d.at);
        FUZZ_CHECK(at < text.size());
        FUZZ_CHECK(text[at] == expectedAt(d));
    }
    for (const body::Picture& p : model.pictures) {
        const std::size_t at = lines.offset(p.at);
        FUZZ_CHECK(at < text.size());
        FUZZ_CHECK(text[at] == '\\');
    }
    for (const body::Hotspot& h : model.hotspots)
        FUZZ_CHECK(lines.offset(h.targetAt) <= text.size());
    for (const body::Paragraph& p : model.paragraphs)
        for (const body::Run& run : p.runs)
            FUZZ_CHECK(lines.offset(run.at) <= text.size());
}

// The check's scan reads what the model reads: its hotspots (but their text), pictures (but the hotspot each
// lies in) and diagnostics.
void checkScanAgrees(std::string_view stored)
{
    const body::Body model = body::readBody(stored, 3);
    const body::Body scan = body::scanBody(stored, 3);
    FUZZ_CHECK(scan.paragraphs.empty());
    FUZZ_CHECK(scan.hotspots.size() == model.hotspots.size());
    for (std::size_t i = 0; i < scan.hotspots.size(); ++i) {
        const body::Hotspot& a = scan.hotspots[i];
        const body::Hotspot& b = model.hotspots[i];
        FUZZ_CHECK(a.kind == b.kind && a.popup == b.popup && a.target == b.target && a.otherFile == b.otherFile);
        FUZZ_CHECK(a.file == b.file && a.window == b.window && a.hidden == b.hidden);
        FUZZ_CHECK(a.noColour == b.noColour && a.noUnderline == b.noUnderline && a.closed == b.closed);
        FUZZ_CHECK(a.textAt == b.textAt && a.targetAt == b.targetAt && a.paragraph == b.paragraph);
    }
    FUZZ_CHECK(scan.pictures.size() == model.pictures.size());
    for (std::size_t i = 0; i < scan.pictures.size(); ++i) {
        const body::Picture& a = scan.pictures[i];
        const body::Picture& b = model.pictures[i];
        FUZZ_CHECK(a.placement == b.placement && a.command == b.command && a.name == b.name);
        FUZZ_CHECK(a.named == b.named && a.text == b.text && a.at == b.at);
    }
    FUZZ_CHECK(scan.diagnostics.size() == model.diagnostics.size());
    for (std::size_t i = 0; i < scan.diagnostics.size(); ++i) {
        const body::Diagnostic& a = scan.diagnostics[i];
        const body::Diagnostic& b = model.diagnostics[i];
        FUZZ_CHECK(a.kind == b.kind && a.word == b.word && a.at == b.at);
    }
}

// A model read into the room of the last input's holds what a fresh reading does: its paragraphs and runs
// in full, its other lists as long.
void checkReadIntoAgrees(std::string_view rtf)
{
    static body::Body kept;
    body::readRtf(kept, rtf, 1);
    const body::Body fresh = body::readRtf(rtf, 1);
    FUZZ_CHECK(kept.paragraphs.size() == fresh.paragraphs.size());
    for (std::size_t i = 0; i < kept.paragraphs.size(); ++i) {
        const body::Paragraph& a = kept.paragraphs[i];
        const body::Paragraph& b = fresh.paragraphs[i];
        FUZZ_CHECK(a.list == b.list && a.table == b.table && a.row == b.row && a.cell == b.cell);
        FUZZ_CHECK(a.ended == b.ended && a.at == b.at && a.format.align == b.format.align);
        FUZZ_CHECK(a.format.leftIndent == b.format.leftIndent && a.format.firstIndent == b.format.firstIndent);
        FUZZ_CHECK(a.format.borders == b.format.borders && a.format.inTable == b.format.inTable);
        FUZZ_CHECK(a.format.keepWithNext == b.format.keepWithNext && a.format.tabs == b.format.tabs);
        FUZZ_CHECK(a.runs.size() == b.runs.size());
        for (std::size_t r = 0; r < a.runs.size(); ++r) {
            const body::Run& x = a.runs[r];
            const body::Run& y = b.runs[r];
            FUZZ_CHECK(x.kind == y.kind && x.text == y.text && x.format == y.format && x.at == y.at);
            FUZZ_CHECK(x.hotspot == y.hotspot && x.picture == y.picture);
        }
    }
    FUZZ_CHECK(kept.hotspots.size() == fresh.hotspots.size() && kept.pictures.size() == fresh.pictures.size());
    FUZZ_CHECK(kept.tables.size() == fresh.tables.size() && kept.footnotes.size() == fresh.footnotes.size());
    FUZZ_CHECK(kept.fonts.size() == fresh.fonts.size() && kept.colours.size() == fresh.colours.size());
    FUZZ_CHECK(kept.diagnostics.size() == fresh.diagnostics.size() && kept.codePage == fresh.codePage);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [stored, rtf] = fuzz::twoParts(fuzz::bytes(data, size));
    const body::Body model = body::readBody(stored, 3);
    // A stored body lies on one line of the topic file, whatever bytes it holds.
    std::string oneLine(stored);
    for (char& c : oneLine)
        if (c == '\n')
            c = ' ';
    checkPlaces(model, stored, Lines(oneLine, 3));
    checkScanAgrees(stored);
    checkPlaces(body::readRtf(rtf, 1), rtf, Lines(rtf, 1));
    checkReadIntoAgrees(rtf);
    (void)body::shownText(rtf);
    return 0;
}
