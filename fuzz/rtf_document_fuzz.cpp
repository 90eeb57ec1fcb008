// Whole RTF topic files over any bytes: the reader never fails, every place it names lies inside the input
// (a diagnostic on its backslash or brace, a picture on its backslash, a finding, a topic and every run
// within the text), and every picture of a part has its data entry, which the help file's picture readers
// take or refuse.
#include "body/rtf_document.h"
#include "fuzz/fuzz_support.h"
#include "hlp/hlp_pictures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kavrin;

// Turns the reader's line and column positions into byte offsets. It keeps only a view of the
// text, so the bytes must outlive it.
struct Lines {
    explicit Lines(std::string_view text) : text(text)
    {
        starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(i + 1);
    }
    // The offset of a position counted from line 1, or npos outside the text.
    std::size_t offset(const body::Position& p) const
    {
        if (p.line < 1 || p.line - 1 >= starts.size())
            return std::string_view::npos;
        const std::size_t start = starts[p.line - 1];
        const std::size_t end = p.line < starts.size() ? starts[p.line] : text.size();
        return p.column <= end - start ? start + p.column : std::string_view::npos;
    }
    std::string_view text;
    std::vector<std::size_t> starts;
};

void checkPart(const body::TopicPart& part, const Lines& lines)
{
    const body::Body& body = part.body;
    // The two lists run in parallel, one data entry for each picture.
    FUZZ_CHECK(part.embedded.size() == body.pictures.size());
    const auto readPicture = [](const body::EmbeddedPicture& e) {
        const hlp::PictureSize size{e.width, e.height, e.goalWidth, e.goalHeight, e.scaleX, e.scaleY};
        hlp::PictureRead read;
        if (e.kind == body::EmbeddedPicture::Dib)
            read = hlp::readPackedBitmap(e.bytes, size);
        else if (e.kind == body::EmbeddedPicture::Bitmap)
            read = hlp::readDeviceBitmap(e.bytes, size, e.widthBytes, e.bitsPerPixel ? e.bitsPerPixel : 1, e.planes);
        else if (e.kind == body::EmbeddedPicture::Wmf)
            read = hlp::readMetafile(e.bytes, e.mappingMode, size);
        else
            return;
        // A reader gives either a picture or a problem, never both and never neither.
        FUZZ_CHECK(read.picture.has_value() == (read.problem == hlp::PictureProblem::None));
        // The output is bounded by the input: 100 bytes may give at most 1424.
        if (read.picture)
            FUZZ_CHECK(read.picture->bytes.substr(0, 2) == "lP" && read.picture->bytes.size() <= 4 * e.bytes.size() + 1024);
    };
    for (const body::EmbeddedPicture& e : part.embedded) {
        // Alternatives go one level deep at most, so the plain loop below reaches them all without
        // recursion.
        FUZZ_CHECK(e.alternative.size() <= 1 && (e.alternative.empty() || e.alternative[0].alternative.empty()));
        readPicture(e);
        for (const body::EmbeddedPicture& other : e.alternative)
            readPicture(other);
    }
    for (const body::Picture& p : body.pictures) {
        const std::size_t at = lines.offset(p.at);
        // The range test comes first because the same condition then reads the byte.
        FUZZ_CHECK(at < lines.text.size() && lines.text[at] == '\\');
        // The size is cast to int so that a negative index passes instead of being compared as a
        // huge unsigned number.
        FUZZ_CHECK(p.hotspot < int(body.hotspots.size()));
    }
    for (const body::Paragraph& p : body.paragraphs) {
        FUZZ_CHECK(p.table < int(body.tables.size()));
        for (const body::Run& run : p.runs) {
            // Unlike a picture, a run may sit at the very end of the text, where there is no byte
            // to read.
            FUZZ_CHECK(lines.offset(run.at) <= lines.text.size());
            FUZZ_CHECK(run.kind != body::Run::PageBreak);
            FUZZ_CHECK(run.hotspot < int(body.hotspots.size()));
            FUZZ_CHECK(run.picture < int(body.pictures.size()));
        }
    }
    for (const body::Hotspot& h : body.hotspots) {
        FUZZ_CHECK(h.paragraph < int(body.paragraphs.size()));
        FUZZ_CHECK(lines.offset(h.targetAt) <= lines.text.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::bytes(data, size);
    const Lines lines(text);
    const body::RtfDocument doc = body::readRtfDocument(text);
    for (const body::Diagnostic& d : doc.diagnostics) {
        const std::size_t at = lines.offset(d.at);
        // This must hold before the next check indexes the text with the offset.
        FUZZ_CHECK(at < text.size());
        FUZZ_CHECK(text[at] == (d.kind == body::Diagnostic::StrayClose      ? '}'
                                : d.kind == body::Diagnostic::UnclosedGroup ? '{'
                                                                            : '\\'));
    }
    for (const body::DocumentFinding& f : doc.findings)
        FUZZ_CHECK(lines.offset(f.at) <= text.size()); // a paragraph may start at the very end
    for (const body::RtfTopic& topic : doc.topics) {
        FUZZ_CHECK(lines.offset(topic.at) <= text.size());
        for (const body::Located& context : topic.contexts)
            FUZZ_CHECK(lines.offset(context.at) < text.size() && !context.text.empty());
        checkPart(topic.nonScrolling, lines);
        checkPart(topic.scrolling, lines);
    }
    // A negative result for the code page is expected as 0 in the document.
    FUZZ_CHECK(doc.charset == std::max(0, body::codePageCharset(doc.codePage)));
    return 0;
}
