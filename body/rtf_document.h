#pragma once
// A whole RTF topic file, as Kavrin or a word processor writes it, read into the topics the help compiler
// makes of it: the parts between page breaks, each with what its footnotes say and its text as the body
// model. Standard C++ only.
#include "body/body.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavrin::body {

// A footnote's text (escapes resolved, formatting gone, blanks around it removed) and where its group opens.
struct Located {
    std::string text;
    Position at;
    bool operator==(const Located&) const = default;
};

// The data of an embedded "{\pict}" picture.
struct EmbeddedPicture {
    enum Kind { None, Png, Jpeg, Emf, Wmf, Dib, Bitmap, MacPict } kind = None; // None: no format word given
    std::string bytes;                 // hex digits or "\binN" data, decoded
    int width = 0, height = 0;         // "\picwN", "\pichN": pixels, or the metafile's own units
    int goalWidth = 0, goalHeight = 0; // "\picwgoalN", "\pichgoalN": twips; 0 when not given
    int scaleX = 100, scaleY = 100;    // "\picscalexN", "\picscaleyN": percent
    int mappingMode = 0;               // N of "\wmetafileN"
    int bitsPerPixel = 0, planes = 0, widthBytes = 0; // "\wbmbitspixelN", "\wbmplanesN", "\wbmwidthbytesN"
    // The "{\nonshppict{\pict}}" written right after a "{\*\shppict{\pict}}" for readers that cannot take
    // the first (an EMF's metafile, say): none, or that one picture.
    std::vector<EmbeddedPicture> alternative;
};

// One part of a topic: its paragraphs with the hotspots, pictures and tables in them, indices local to the
// part. The font and colour tables and the reader's diagnostics are the document's.
struct TopicPart {
    Body body;
    std::vector<EmbeddedPicture> embedded; // one per body.pictures entry; kind None for "\{bmc name\}"
};

struct RtfTopic {
    std::vector<Located> contexts;  // "#": context strings
    Located title;                  // "$"; empty when the topic has none
    std::vector<Located> keywords;  // "K": split at ";", each at its footnote
    std::vector<Located> aKeywords; // "A": the same
    Located browse;                 // "+"
    std::vector<Located> macros;    // "!": entry macros, each footnote whole
    std::vector<Located> buildTags; // "*": split at ";"
    Located window;                 // ">"
    std::vector<Located> comments;  // "@"
    TopicPart nonScrolling;         // the paragraphs marked "\keepn" at its top
    TopicPart scrolling;            // the rest
    Position at;                    // of its first footnote or paragraph
};

// What the document holds that the help compiler cannot take as it stands. The reader's own diagnostics
// (unknown words, braces) are in RtfDocument::diagnostics.
struct DocumentFinding {
    enum Kind {
        UnknownFootnote,  // a footnote whose mark means nothing to the help compiler (text: the mark; empty
                          // for an automatic number or no text before it)
        EmptyFootnote,    // "#", "$", "+" or ">" with no text (text: the mark)
        SecondFootnote,   // a second "$", "+" or ">" in one topic: the first one counts (text: the mark)
        LateNonScrolling, // a "\keepn" paragraph after the scrolling text began: it scrolls
        OtherCodePage,    // text in a font of another code page than the document's (text: that code page)
        NotInCodePage,    // a "\uN" character the document's code page lacks: its fallback shows (text: "U+0416")
        UnknownCodePage,  // "\ansicpgN" a help file cannot carry (text: N)
        NoPictureFormat,  // an embedded picture that names no format the reader knows
    } kind = UnknownFootnote;
    std::string text;
    Position at;
};

struct RtfDocument {
    std::vector<RtfTopic> topics; // in file order; parts with no footnote and no text are left out
    std::vector<Font> fonts;
    std::vector<Colour> colours;
    int defaultFont = 0;
    // The text's bytes stay in this code page; `charset` is the Windows charset the help file names for it.
    int codePage = 1252;
    int charset = 0;
    std::vector<Diagnostic> diagnostics; // the reader's, over the whole file
    std::vector<DocumentFinding> findings; // in file order
};

// Positions count lines from `line`, columns in bytes.
RtfDocument readRtfDocument(std::string_view rtf, std::size_t line = 1);

// The Windows code page of an "\fcharsetN"; 0 for the symbol and default charsets and ones not known.
int charsetCodePage(int charset);
// The Windows charset of a code page; -1 when no charset stands for it.
int codePageCharset(int codePage);

} // namespace kavrin::body
