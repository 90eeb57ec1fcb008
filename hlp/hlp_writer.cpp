#include "hlp/hlp_writer.h"

#include "body/body.h"
#include "body/rtf_document.h"
#include "body/stored_body.h"
#include "hlp/hlp_format.h"
#include "hlp/hlp_records.h"
#include "markup/header_tables.h"
#include "output/rtf_writer.h"
#include "platform/cores.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "topics/browse_sequence.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_lines.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace kavrin::hlp {

std::vector<SourceTopic> gatherSourceTopics(const TopicTree& tree)
{
    std::vector<SourceTopic> topics;
    for (const TopicLines& lines : topicsWithLines(tree))
        topics.push_back({readTopic(*lines.topic), lines.line, lines.fields[HeadingField], lines.fields[BodyField]});
    return topics;
}

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The faces whose letters are pictures; "\\ftech" names them, but the header's table reads it as no family.
bool isSymbolFace(std::string_view face)
{
    for (std::string_view symbol : {"Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Marlett"})
        if (sameLetters(face, symbol))
            return true;
    return false;
}

// The viewer knows families 1..5 only: a font of no family is decorative when its face is a symbol face,
// else swiss.
std::uint8_t knownFamily(const body::Font& entry)
{
    if (entry.family >= 1 && entry.family <= 5)
        return std::uint8_t(entry.family);
    return isSymbolFace(entry.face) ? 5 : 3;
}

// What a |FONT descriptor tells apart of a run's character format.
struct Look {
    int font = 0, size = 20, colour = 0;
    std::uint8_t attributes = 0; // FontDescriptor's bits
    bool operator==(const Look&) const = default;
};

Look lookOf(const body::CharFormat& f)
{
    std::uint8_t attributes = 0;
    attributes |= f.bold ? 1 : 0;
    attributes |= f.italic ? 2 : 0;
    attributes |= f.underline ? 4 : 0;
    attributes |= f.strike ? 8 : 0;
    attributes |= f.doubleUnderline ? 0x10 : 0;
    attributes |= f.smallCaps ? 0x20 : 0;
    return {f.font, f.size, f.colour, attributes};
}

// What the walk of a text asks of the fonts: the number of each look it writes, and whether its font is a
// symbol face, by the font table the looks name their fonts by.
class FontNumbers {
public:
    explicit FontNumbers(const HeaderTables& tables) { use(tables); }
    virtual ~FontNumbers() = default;
    virtual FontNumber descriptor(const Look& look) = 0;

    void use(const HeaderTables& tables)
    {
        tables_ = &tables;
        symbolFonts_.assign(256, -1);
    }

    bool isSymbol(const Look& look) const
    {
        // Asked for every piece of a bullet's paragraph: the answer is kept for the usual font numbers.
        const bool kept = look.font >= 0 && std::size_t(look.font) < symbolFonts_.size();
        if (kept && symbolFonts_[std::size_t(look.font)] >= 0)
            return symbolFonts_[std::size_t(look.font)] == 1;
        const body::Font* entry = tables_->font(look.font);
        const bool symbol = entry && isSymbolFace(entry->face);
        if (kept)
            symbolFonts_[std::size_t(look.font)] = symbol ? 1 : 0;
        return symbol;
    }
    int defaultFont() const { return tables_->defaultFont; }

protected:
    const HeaderTables* tables_ = nullptr;

private:
    mutable std::vector<std::int8_t> symbolFonts_; // by font number: -1 not asked yet
};

// A topic's looks numbered in the order of their first use in it, for the file's fonts to number when the
// topic is added (a worker's, whose topic is made into records apart).
class TopicFonts : public FontNumbers {
public:
    using FontNumbers::FontNumbers;
    FontNumber descriptor(const Look& look) override
    {
        const auto found = std::find(looks_.begin(), looks_.end(), look);
        if (found != looks_.end())
            return FontNumber(found - looks_.begin());
        looks_.push_back(look);
        return FontNumber(looks_.size() - 1);
    }
    std::vector<Look> take() { return std::exchange(looks_, {}); }

private:
    std::vector<Look> looks_;
};

// The |FONT descriptors: one per distinct look in use, numbered in the order of first use. The face names are
// those of the first font table in its order; a later table (another RTF file) adds the faces not yet named.
class Fonts : public FontNumbers {
public:
    Fonts(const HeaderTables& tables, HelpFileWriter& file) : FontNumbers(tables), file_(file) { use(tables); }

    // The table the looks that follow name their fonts by; kept by the caller while it is used.
    void use(const HeaderTables& tables)
    {
        FontNumbers::use(tables);
        for (std::size_t k = 0; k < tablesSeen_.size(); ++k)
            if (tablesSeen_[k].tables == &tables) {
                table_ = k;
                return;
            }
        Seen seen{&tables, {}};
        for (const body::Font& entry : tables.fonts) {
            std::size_t face = faces_.size();
            if (!tablesSeen_.empty())
                face = std::size_t(std::find(faces_.begin(), faces_.end(), entry.face) - faces_.begin());
            if (face == faces_.size()) {
                faces_.push_back(entry.face);
                file_.addFaceName(entry.face);
            }
            seen.faces.push_back(std::uint16_t(face));
        }
        table_ = tablesSeen_.size();
        tablesSeen_.push_back(std::move(seen));
    }

    FontNumber descriptor(const Look& look) override
    {
        for (std::size_t i = 0; i < used_.size(); ++i)
            if (used_[i].first == table_ && used_[i].second == look)
                return FontNumber(i);
        used_.push_back({table_, look});
        FontDescriptor font;
        const body::Font* entry = tables_->font(look.font);
        if (!entry)
            entry = tables_->font(tables_->defaultFont);
        if (entry) {
            font.face = tablesSeen_[table_].faces[std::size_t(entry - tables_->fonts.data())];
            font.family = knownFamily(*entry);
        }
        const body::Colour colour = tables_->colour(look.colour);
        font.attributes = look.attributes;
        font.halfPoints = std::uint8_t(std::clamp(look.size, 1, 255));
        font.colour = {std::uint8_t(colour.red), std::uint8_t(colour.green), std::uint8_t(colour.blue)};
        return file_.addFont(font);
    }

private:
    struct Seen {
        const HeaderTables* tables;
        std::vector<std::uint16_t> faces; // the face number of each entry
    };
    std::size_t table_ = 0;
    std::vector<Seen> tablesSeen_;
    std::vector<std::string> faces_;
    HelpFileWriter& file_;
    std::vector<std::pair<std::size_t, Look>> used_;
};

// The markup's twips as the paragraph info's units.
int halfPoints(int twips) { return std::clamp(twips / 10, -16000, 16000); }

// Into `out`, whose tab list keeps its room.
void setParagraphFormat(ParagraphFormat& out, const body::ParaFormat& format)
{
    out.tabs.clear();
    out.align = format.align == body::ParaFormat::Right    ? ParagraphFormat::Right
                : format.align == body::ParaFormat::Centre ? ParagraphFormat::Centre
                                                           : ParagraphFormat::Left;
    out.spaceBefore = halfPoints(format.spaceBefore);
    out.spaceAfter = halfPoints(format.spaceAfter);
    out.leftIndent = halfPoints(format.leftIndent);
    out.rightIndent = halfPoints(format.rightIndent);
    out.firstIndent = halfPoints(format.firstIndent);
    out.border = format.borders;
    for (std::size_t i = 0; i < std::min(format.tabs.size(), maxTabStops); ++i) {
        const body::Tab& tab = format.tabs[i];
        out.tabs.push_back({unsigned(std::clamp(halfPoints(tab.position), 0, 0x3FFF)),
                            tab.kind == body::Tab::Right ? 1u : tab.kind == body::Tab::Centre ? 2u : 0u});
    }
}

std::string_view trimmedView(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

// The topic a hotspot's hidden text ("ID", "ID>window", "ID@file", "ID@file>window") names, as the help file
// takes it: blanks and the look prefix "%" or "*" dropped. `leftOut`: a macro, which the help file cannot
// link yet, or another help file when `files` is false.
struct Target {
    std::string id;
    bool leftOut = false;
    std::string window; // empty: none named
    std::string file;   // empty: this help file
};

Target targetOf(std::string_view hidden, bool files = false)
{
    std::string_view target = trimmedView(hidden);
    if (!target.empty() && (target[0] == '%' || target[0] == '*'))
        target.remove_prefix(1);
    Target out;
    if (const std::size_t at = target.find('>'); at != std::string_view::npos) {
        out.window = trimmed(target.substr(at + 1));
        target = target.substr(0, at);
    }
    target = trimmedView(target);
    if (const std::size_t at = target.find('@'); files && at != std::string_view::npos) {
        out.file = trimmed(target.substr(at + 1));
        target = trimmedView(target.substr(0, at));
    }
    out.id = std::string(target);
    out.leftOut = target.find('@') != std::string_view::npos || (!target.empty() && target[0] == '!');
    return out;
}

// The windows of a help project by name, and the window each topic opens in by its `>` footnote: a jump
// that names no window of its own opens its topic there.
class Windows {
public:
    explicit Windows(const HelpOptions& options) : checked_(options.namedWindows), files_(options.linksToFiles)
    {
        for (std::size_t w = 0; w < std::min(options.windows.size(), maxWindows); ++w)
            numbers_.emplace(folded(options.windows[w].name), int(w));
    }

    // The number of the window of that name, or -1 for the viewer's main window; `undefined`: a secondary
    // window the project does not define.
    int number(const std::string& name, bool& undefined) const
    {
        undefined = false;
        const auto found = numbers_.find(folded(name));
        if (found != numbers_.end())
            return found->second;
        undefined = checked_ && folded(name) != "main";
        return -1;
    }

    bool linksToFiles() const { return files_; }
    void setTopicWindow(std::int32_t hash, int window) { topics_.emplace(hash, window); }
    int topicWindow(std::int32_t hash) const
    {
        const auto found = topics_.find(hash);
        return found == topics_.end() ? -1 : found->second;
    }

private:
    bool checked_, files_;
    std::map<std::string, int> numbers_;  // by folded name
    std::map<std::int32_t, int> topics_;  // by context hash: the topic's own window
};

// The picture files named in the bodies, each asked for and added once; what cannot go in is said once.
class Pictures {
public:
    Pictures(HelpFileWriter& file, const HelpOptions& options) : file_(file), options_(options) {}

    struct Found {
        std::optional<PictureNumber> number;
        std::string note; // why it is not shown, said the first time in each text
    };

    const Found& find(const std::string& name)
    {
        const auto [at, isNew] = found_.try_emplace(folded(name));
        if (!isNew)
            return at->second;
        Found& found = at->second;
        const std::optional<std::string> bytes =
            options_.pictureFile ? options_.pictureFile(name) : std::optional<std::string>();
        if (!bytes) {
            found.note = options_.projectPictures ? msg::projectPictureMissing(name)
                                                  : msg::missingPicture(name, options_.pictureFolders);
            return found;
        }
        const PictureAdded added = file_.addPictureFile(*bytes);
        found.number = added.number;
        if (!added.number)
            found.note = pictureProblemText(name, added.problem);
        return found;
    }

    // An embedded picture's data, added once however often the same picture stands in the text.
    const Found& embedded(const body::EmbeddedPicture& e)
    {
        std::string key = std::to_string(int(e.kind)) + ' ' + std::to_string(e.width) + ' ' + std::to_string(e.height) +
                          ' ' + std::to_string(e.goalWidth) + ' ' + std::to_string(e.goalHeight) + ' ' +
                          std::to_string(e.scaleX) + ' ' + std::to_string(e.scaleY) + ' ' +
                          std::to_string(e.mappingMode) + ' ' + std::to_string(e.bitsPerPixel) + ' ' +
                          std::to_string(e.planes) + ' ' + std::to_string(e.widthBytes) + ' ';
        key += e.bytes; // the alternative beside it is the same picture's: not part of the key
        const auto [at, isNew] = embedded_.try_emplace(std::move(key));
        if (!isNew)
            return at->second;
        Found& found = at->second;
        PictureRead read = readEmbedded(e);
        for (const body::EmbeddedPicture& other : e.alternative) // what the word processor wrote for such readers
            if (!read.picture)
                if (PictureRead second = readEmbedded(other); second.picture)
                    read = std::move(second);
        const PictureAdded added = file_.addPicture(std::move(read));
        found.number = added.number;
        if (!added.number)
            found.note = embeddedProblemText(e.kind, added.problem);
        return found;
    }

private:
    PictureRead readEmbedded(const body::EmbeddedPicture& e) const
    {
        using K = body::EmbeddedPicture;
        const PictureSize size{e.width, e.height, e.goalWidth, e.goalHeight, e.scaleX, e.scaleY};
        switch (e.kind) {
        case K::Dib: return readPackedBitmap(e.bytes, size);
        case K::Bitmap:
            return readDeviceBitmap(e.bytes, size, e.widthBytes, e.bitsPerPixel ? e.bitsPerPixel : 1, e.planes);
        case K::Wmf: return readMetafile(e.bytes, e.mappingMode, size);
        case K::Png:
        case K::Jpeg: {
            if (!options_.decodePicture)
                return {std::nullopt, PictureProblem::UnsupportedKind};
            const DecodedPicture decoded = options_.decodePicture(e.bytes, e.kind);
            if (decoded.problem != PictureProblem::None)
                return {std::nullopt, decoded.problem};
            return readPackedBitmap(decoded.dib, size);
        }
        default: return {std::nullopt, PictureProblem::UnsupportedKind};
        }
    }

    static std::string embeddedProblemText(body::EmbeddedPicture::Kind kind, PictureProblem problem)
    {
        using K = body::EmbeddedPicture;
        const std::string name = kind == K::Png    ? "PNG"
                                 : kind == K::Jpeg ? "JPEG"
                                 : kind == K::Emf  ? "EMF"
                                 : kind == K::Wmf  ? "metafile"
                                 : kind == K::MacPict ? "QuickDraw"
                                                      : "bitmap";
        switch (problem) {
        case PictureProblem::NotAPicture: return msg::embeddedPictureNotHeld(name, msg::embeddedPictureUnreadable);
        case PictureProblem::UnsupportedKind: return msg::embeddedPictureNotHeld(name, msg::embeddedKindNotHeld);
        case PictureProblem::Damaged: return msg::embeddedPictureNotHeld(name, msg::embeddedPictureDamaged);
        case PictureProblem::Compressed: return msg::embeddedPictureNotHeld(name, msg::pictureCompressed);
        case PictureProblem::ColourDepth: return msg::embeddedPictureNotHeld(name, msg::pictureColourDepth);
        case PictureProblem::TooLarge: return msg::embeddedPictureNotHeld(name, msg::pictureTooLarge);
        case PictureProblem::TooMany: return msg::embeddedPictureNotHeld(name, msg::tooManyPictures);
        case PictureProblem::NoRoom: return msg::embeddedPictureNotHeld(name, msg::picturesPastFileSize);
        case PictureProblem::NoSize: return msg::embeddedPictureNotHeld(name, msg::pictureNoSize);
        case PictureProblem::None: break;
        }
        return {};
    }

    HelpFileWriter& file_;
    const HelpOptions& options_;
    std::map<std::string, Found> found_; // by folded name
    std::map<std::string, Found> embedded_; // by the picture's words and data
};

// What the help file says of a reader's diagnostic: unknown words and symbols are skipped with a warning.
std::optional<std::string> diagnosticText(const body::Diagnostic& d)
{
    if (d.kind == body::Diagnostic::UnknownWord)
        return msg::unknownControlWord(d.word);
    if (d.kind == body::Diagnostic::UnknownSymbol)
        return msg::unknownControlSymbol(d.word);
    return std::nullopt;
}

// A paragraph's text as the help file takes it: a run's characters, or several runs joined.
struct Piece {
    enum Kind { Text, LineBreak, Tab, Picture } kind = Text;
    std::string_view text; // the run's, or of `joined` when that is not -1
    Look look;
    int hotspot = -1; // index into the paragraph's hotspots
    PictureNumber picture = 0;
    PictureAlign align = PictureAlign::Character;
    int joined = -1; // index into TextScratch::joins
};

// What the walk of one text uses on the way, kept from text to text so that its room is made once.
struct TextScratch {
    std::vector<int> hotspotIndex;
    std::vector<bool> pictureHotspots;
    std::vector<const Pictures::Found*> embeddedFound;
    std::vector<Piece> pieces;
    std::vector<std::string> joins; // the texts of joined pieces, the first `joinsUsed` in use
    std::size_t joinsUsed = 0;
    std::vector<HotspotTarget> hotspots;
    ParagraphFormat format;
};

using Warnings = std::vector<std::pair<body::Position, std::string>>;

// One text (a body or a heading) as the body model reads it, walked into the writer. A text's warnings come
// in the order of their places, each said once.
class TextWriter {
public:
    // `embedded`: the data of the model's pictures, one per entry, when the text came from an RTF file.
    TextWriter(const body::Body& model, FontNumbers& fonts, Pictures& pictures, const Windows& windows,
               HelpFileWriter& file, TextScratch& scratch, const std::vector<body::EmbeddedPicture>* embedded = nullptr)
        : model_(model), fonts_(fonts), pictures_(pictures), windows_(windows), file_(file),
          hotspotIndex_(scratch.hotspotIndex), pictureHotspots_(scratch.pictureHotspots), embedded_(embedded),
          embeddedFound_(scratch.embeddedFound), pieces_(scratch.pieces), joins_(scratch.joins),
          joinsUsed_(scratch.joinsUsed), hotspots_(scratch.hotspots), format_(scratch.format)
    {
    }

    Warnings run()
    {
        for (const body::Diagnostic& d : model_.diagnostics)
            if (std::optional<std::string> text = diagnosticText(d))
                warn(d.at, std::move(*text));
        // Every picture the text names, shown or not, as the topic check reads them.
        embeddedFound_.assign(model_.pictures.size(), nullptr);
        for (std::size_t i = 0; i < model_.pictures.size(); ++i) {
            const body::Picture& p = model_.pictures[i];
            if (p.command == "pict" && embedded_ && i < embedded_->size()) {
                const body::EmbeddedPicture& data = (*embedded_)[i];
                if (data.kind == body::EmbeddedPicture::None)
                    continue; // the document's own finding says so
                const Pictures::Found& found = pictures_.embedded(data);
                embeddedFound_[i] = &found;
                if (!found.number)
                    warn(p.at, found.note);
            } else if (!shown(p)) {
                warn(p.at, p.command == "pict" ? std::string(msg::embeddedPictureLeftOut) : msg::pictureLeftOut(p.text));
            } else if (const Pictures::Found& found = pictures_.find(p.name); !found.number) {
                warn(p.at, found.note);
            }
        }

        hotspotIndex_.assign(model_.hotspots.size(), -1);
        pictureHotspots_.assign(model_.hotspots.size(), false);
        for (const body::Paragraph& p : model_.paragraphs) {
            for (const body::Run& run : p.runs)
                if (run.kind == body::Run::Picture && run.hotspot >= 0)
                    pictureHotspots_[std::size_t(run.hotspot)] = true;
            if (p.table >= 0) {
                std::size_t& cells = cellsUsed_[{p.table, p.row}];
                cells = std::max(cells, std::size_t(p.cell) + 1);
            }
        }
        for (const body::Paragraph& p : model_.paragraphs)
            if (shows(p))
                write(p);
        file_.endTable();

        std::stable_sort(warnings_.begin(), warnings_.end(), [](const auto& a, const auto& b) {
            return a.first.line != b.first.line ? a.first.line < b.first.line : a.first.column < b.first.column;
        });
        return std::move(warnings_);
    }

private:
    std::string_view textOf(const Piece& piece) const
    {
        return piece.joined >= 0 ? std::string_view(joins_[std::size_t(piece.joined)]) : piece.text;
    }

    void warn(const body::Position& at, std::string text)
    {
        if (said_.insert(text).second)
            warnings_.emplace_back(at, std::move(text));
    }

    // A paragraph the text ended in without a paragraph mark is one only when something in it shows.
    bool shows(const body::Paragraph& p) const
    {
        return p.ended || std::any_of(p.runs.begin(), p.runs.end(), [&](const body::Run& run) {
                   return run.kind != body::Run::PageBreak &&
                          (run.kind != body::Run::Picture || picture(run) != nullptr);
               });
    }

    // Whether the help file can show a picture command: "\{bmc name\}", "bml" or "bmr" with a file name.
    static bool shown(const body::Picture& p)
    {
        return p.command != "pict" && p.placement != body::Picture::Other && p.named && !p.name.empty();
    }

    // The picture a run shows in the help file, or nothing (not a picture, not named, not found, refused).
    const Pictures::Found* picture(const body::Run& run) const
    {
        if (run.kind != body::Run::Picture || run.picture < 0)
            return nullptr;
        const body::Picture& p = model_.pictures[std::size_t(run.picture)];
        if (const Pictures::Found* data = embeddedFound_[std::size_t(run.picture)])
            return data->number ? data : nullptr;
        if (!shown(p))
            return nullptr;
        const Pictures::Found& found = pictures_.find(p.name);
        return found.number ? &found : nullptr;
    }

    void write(const body::Paragraph& source)
    {
        ParagraphFormat& format = format_;
        setParagraphFormat(format, source.format);
        if (source.format.tabs.size() > maxTabStops)
            warn(source.at, msg::tooManyTabs(maxTabStops));
        pieces(source);
        if (source.table < 0) {
            file_.beginParagraph(format);
            emit();
            file_.endParagraph();
            cell_ = {};
            return;
        }
        const Cell here{source.table, source.row, source.cell};
        const std::vector<TableColumn> columns = columnsOf(source);
        if (cell_.table != here.table || !sameColumns(columns, openColumns_)) {
            file_.endTable();
            file_.beginTable(columns);
            openColumns_ = columns;
        } else if (cell_.row != here.row) {
            file_.endRow();
        }
        if (cell_ == here && cell_.table >= 0)
            file_.newParagraphInCell();
        else
            file_.beginCell(format);
        cell_ = here;
        emit();
    }

    static bool sameColumns(const std::vector<TableColumn>& a, const std::vector<TableColumn>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TableColumn& x, const TableColumn& y) {
            return x.width == y.width && x.gap == y.gap;
        });
    }

    // The columns of the row a cell paragraph lies in: each "\cellx" edge less the one before, less the
    // row's gap, in the record's units. A row not ended by "\row" takes the table's last definition; cells
    // past the definition get the width of its last column (an inch when there is none).
    std::vector<TableColumn> columnsOf(const body::Paragraph& p) const
    {
        const body::Table& table = model_.tables[std::size_t(p.table)];
        const body::Table::Row* row = nullptr;
        if (p.row >= 0 && std::size_t(p.row) < table.rows.size())
            row = &table.rows[std::size_t(p.row)];
        else if (!table.rows.empty())
            row = &table.rows.back();
        std::vector<TableColumn> columns;
        int left = 0, gap = row ? std::max(row->gap, 0) : 0;
        if (row)
            for (int right : row->cellRight) {
                columns.push_back({std::max((right - left - gap) / 10, 0), gap / 10});
                left = right;
            }
        std::size_t cells = row ? row->cells : 0;
        if (const auto used = cellsUsed_.find({p.table, p.row}); used != cellsUsed_.end())
            cells = std::max(cells, used->second);
        while (columns.size() < cells)
            columns.push_back(columns.empty() ? TableColumn{144, gap / 10} : columns.back());
        return columns;
    }

    void pieces(const body::Paragraph& source)
    {
        pieces_.clear();
        joinsUsed_ = 0;
        hotspots_.clear();
        bool joinNext = false; // a run or hotspot the help file leaves out stood between: the text runs on
        int lastModelHotspot = -1;
        body::CharFormat lastFormat; // of the last text run, as written
        for (const body::Run& run : source.runs) {
            const int hotspot = run.hotspot >= 0 ? hotspotOf(std::size_t(run.hotspot)) : -1;
            if (run.hotspot != lastModelHotspot && (lastModelHotspot >= 0 ? left(lastModelHotspot) : left(run.hotspot)))
                joinNext = true;
            lastModelHotspot = run.hotspot;
            Look look = lookOf(run.format);
            if (hotspot >= 0) // the viewer draws its own colour and underline for a hotspot
                look.attributes &= std::uint8_t(~(4 | 0x10 | 8));
            switch (run.kind) {
            case body::Run::Text:
                if (joinNext && !pieces_.empty() && pieces_.back().kind == Piece::Text &&
                    lastFormat == run.format && pieces_.back().hotspot == hotspot) {
                    join(pieces_.back(), run.text);
                } else {
                    pieces_.push_back({Piece::Text, run.text, look, hotspot});
                }
                lastFormat = run.format;
                joinNext = false;
                break;
            case body::Run::LineBreak: pieces_.push_back({Piece::LineBreak, {}, look, -1}); joinNext = false; break;
            case body::Run::Tab: pieces_.push_back({Piece::Tab, {}, look, -1}); joinNext = false; break;
            case body::Run::Picture: pictureRun(run, hotspot, joinNext); break;
            case body::Run::PageBreak: joinNext = true; break;
            }
        }
    }

    // The run's text goes on the piece before: the two become one text of their own.
    void join(Piece& piece, std::string_view more)
    {
        if (piece.joined < 0) {
            if (joinsUsed_ == joins_.size())
                joins_.emplace_back();
            piece.joined = int(joinsUsed_++);
            joins_[std::size_t(piece.joined)].assign(piece.text);
        }
        joins_[std::size_t(piece.joined)] += more;
    }

    void pictureRun(const body::Run& run, int hotspot, bool& joinNext)
    {
        const Pictures::Found* found = picture(run);
        if (!found) { // said once for the text already
            joinNext = true;
            return;
        }
        Piece piece{Piece::Picture, {}, {}, hotspot, *found->number};
        const body::Picture& p = model_.pictures[std::size_t(run.picture)];
        piece.align = p.placement == body::Picture::Left    ? PictureAlign::Left
                      : p.placement == body::Picture::Right ? PictureAlign::Right
                                                            : PictureAlign::Character;
        pieces_.push_back(std::move(piece));
        joinNext = false;
    }

    void emit()
    {
        int hotspot = -1;
        for (std::size_t k = 0; k < pieces_.size(); ++k) {
            const Piece& piece = pieces_[k];
            if (piece.hotspot != hotspot) {
                if (piece.hotspot >= 0) {
                    file_.beginHotspot(hotspots_[std::size_t(piece.hotspot)]);
                } else {
                    file_.endHotspot();
                }
                hotspot = piece.hotspot;
            }
            switch (piece.kind) {
            case Piece::LineBreak: file_.addLineBreak(); break;
            case Piece::Tab: file_.addTab(); break;
            case Piece::Text: text(k); break;
            case Piece::Picture: file_.addPicture(piece.picture, piece.align); break;
            }
        }
    }

    // The list bullet, the Symbol font's B7, is a glyph the viewer may not have: it gets the text font's bullet
    // (0x95) in the look of the text after it. Only the bullets move; the rest stays in the symbol face.
    void text(std::size_t k)
    {
        constexpr char symbolBullet = '\xB7', textBullet = '\x95';
        const Piece& piece = pieces_[k];
        const std::string_view text = textOf(piece);
        if (text.find(symbolBullet) == std::string_view::npos || !fonts_.isSymbol(piece.look)) {
            file_.addText(fonts_.descriptor(piece.look), text);
            return;
        }
        Look bullet = piece.look;
        bullet.font = fonts_.defaultFont();
        for (std::size_t next = k + 1; next < pieces_.size(); ++next)
            if (pieces_[next].kind == Piece::Text && !fonts_.isSymbol(pieces_[next].look)) {
                bullet = pieces_[next].look;
                break;
            }
        std::string_view rest = text;
        while (!rest.empty()) {
            const bool isBullet = rest.front() == symbolBullet;
            std::size_t run = 0;
            while (run < rest.size() && (rest[run] == symbolBullet) == isBullet)
                ++run;
            if (isBullet)
                file_.addText(fonts_.descriptor(bullet), std::string(run, textBullet));
            else
                file_.addText(fonts_.descriptor(piece.look), rest.substr(0, run));
            rest.remove_prefix(run);
        }
    }

    // Whether the help file leaves the model's hotspot out, its text shown as plain text.
    bool left(int index) const { return index >= 0 && hotspotIndex_[std::size_t(index)] == -2; }

    // The paragraph's hotspot for the model's hotspot `index`, made on its first run; -1 when the help
    // file makes none (nothing to click, no target, or a link it leaves out).
    int hotspotOf(std::size_t index)
    {
        int& made = hotspotIndex_[index];
        if (made != -1)
            return made < 0 ? -1 : made;
        made = -2;
        const body::Hotspot& h = model_.hotspots[index];
        const Target target = targetOf(h.hidden, windows_.linksToFiles());
        if (h.hidden.empty() || (h.text.empty() && !pictureHotspots_[index]))
            return -1;
        if (target.leftOut) {
            warn(h.targetAt, msg::linkLeftOut(target.id));
            return -1;
        }
        int window = -1; // a popup stays a popup: only jumps open a window
        if (!target.file.empty()) {
            // The window is the other file's, which this build does not know.
        } else if (!h.popup && !target.window.empty()) {
            bool undefined = false;
            window = windows_.number(target.window, undefined);
            if (undefined)
                warn(h.targetAt, msg::jumpWindowNotDefined(target.window));
        } else if (!h.popup) {
            window = windows_.topicWindow(contextHash(target.id));
        }
        made = int(hotspots_.size());
        hotspots_.push_back({h.popup ? HotspotTarget::Popup : HotspotTarget::Jump, std::move(target.id), window,
                             target.file, target.file.empty() ? std::string() : std::move(target.window)});
        return made;
    }

    struct Cell {
        int table = -1, row = -1, cell = -1;
        bool operator==(const Cell&) const = default;
    };

    const body::Body& model_;
    FontNumbers& fonts_;
    Pictures& pictures_;
    const Windows& windows_;
    HelpFileWriter& file_;
    std::vector<int>& hotspotIndex_; // -1 not yet seen, -2 none
    std::vector<bool>& pictureHotspots_; // the model's hotspots that show a picture
    const std::vector<body::EmbeddedPicture>* embedded_;
    std::vector<const Pictures::Found*>& embeddedFound_; // per model picture: its embedded data's, or none
    std::vector<Piece>& pieces_;         // of the paragraph being written
    std::vector<std::string>& joins_;
    std::size_t& joinsUsed_;
    std::vector<HotspotTarget>& hotspots_; // of the paragraph being written
    ParagraphFormat& format_;              // of the paragraph being written
    Cell cell_;
    std::vector<TableColumn> openColumns_;
    std::map<std::pair<int, int>, std::size_t> cellsUsed_; // by table and row: the cells its paragraphs reach
    Warnings warnings_;
    std::set<std::string> said_;
};

// What the help file's indexes take of a topic, from either source, with the lines their notes name.
struct IndexedTopic {
    std::vector<std::pair<std::string, std::size_t>> contexts; // each with its line
    std::vector<std::pair<std::string, std::size_t>> keywords; // each with its line
    std::vector<std::pair<std::string, std::size_t>> aKeywords; // the ALink index's, each with its line
    std::size_t line = 0;                                      // of the title
    std::string file;                                          // empty: the topic file
    std::size_t keywordLine = 0; // with the K index made beside the walk, which lets go of `keywords`
};

// A topic's context string with its hash.
struct HashedId {
    std::int32_t hash;
    const IndexedTopic* topic;
    const std::pair<std::string, std::size_t>* context;
};

// The context strings of topics [from, to) added to `ids`, which is in hash order up to `sorted`, and its
// order then made whole when `all`, or else when enough have come since (so that little is left at the end).
// Of equal hashes the first given comes first.
void addHashedIds(const std::vector<IndexedTopic>& topics, std::size_t from, std::size_t to,
                  std::vector<HashedId>& ids, std::size_t& sorted, bool all)
{
    for (std::size_t t = from; t < to; ++t)
        for (const auto& context : topics[t].contexts)
            ids.push_back({contextHash(context.first), &topics[t], &context});
    if (all ? ids.size() == sorted : !worthOrdering(ids.size(), sorted))
        return;
    auto byHash = [](const HashedId& a, const HashedId& b) { return a.hash < b.hash; };
    std::stable_sort(ids.begin() + std::ptrdiff_t(sorted), ids.end(), byHash);
    std::inplace_merge(ids.begin(), ids.begin() + std::ptrdiff_t(sorted), ids.end(), byHash);
    sorted = ids.size();
}

// Context strings that share a hash (`ids` in hash order): the help file keeps the first, the others are
// errors on their lines.
void noteSharedHashes(const std::vector<HashedId>& ids, std::vector<Note>& notes)
{
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].hash != ids[i - 1].hash)
            continue;
        const HashedId& a = ids[i - 1];
        const HashedId& b = ids[i];
        const std::string message = a.context->first == b.context->first
                                        ? msg::sameTopicId(b.context->first, a.topic->line)
                                        : msg::sameIdHash(a.context->first, a.topic->line, b.context->first);
        notes.push_back({true, b.context->second, message, b.topic->file});
    }
}

// Each topic's browse field, by topic number.
using BrowseOf = std::function<std::string_view(std::size_t)>;

// The browse sequences (each topic's browse field, in topic order) as links between their topics; true when
// any chain was made.
bool linkBrowseSequences(std::size_t count, const BrowseOf& browseOf, HelpFileWriter& file)
{
    bool linked = false;
    for (const BrowseSequence& sequence : browseSequences(count, browseOf))
        for (std::size_t i = 0; i + 1 < sequence.members.size(); ++i) {
            file.linkBrowse(sequence.members[i], sequence.members[i + 1]);
            linked = true;
        }
    return linked;
}

SystemHeader systemHeader(const HelpOptions& options, int charset)
{
    SystemHeader system{options.title, options.genDate};
    system.copyright = options.copyright;
    system.compress = options.compress;
    system.windows = options.windows;
    system.lcid = options.lcid;
    system.charset = options.charset;
    if (!system.charset && charset > 0 && charset <= 255)
        system.charset = std::uint8_t(charset);
    return system;
}

// One help file in the making, whichever source its topics come from: the browse links first, so that each
// topic block can be written and let go as soon as it is laid out; the texts walked in topic by topic; then
// the indexes.
class Build {
public:
    Build(const HeaderTables& tables, const HelpOptions& options, const SystemHeader& system,
          std::size_t count, const BrowseOf& browseOf)
        : file(system), fonts(tables, file), pictures(file, options), windows(options), system(system),
          options_(options)
    {
        if (options.blockStore)
            file.setBlockStore(*options.blockStore);
        linked_ = linkBrowseSequences(count, browseOf, file);
        file.browseLinksGiven();
    }

    // A topic's text. Its warnings are on `line`, or at their own places when `line` is 0.
    void text(const body::Body& model, std::size_t line, const std::string& source,
              const std::vector<body::EmbeddedPicture>* embedded = nullptr)
    {
        note(TextWriter(model, fonts, pictures, windows, file, scratch_, embedded).run(), line, source);
    }
    void note(Warnings warnings, std::size_t line, const std::string& source)
    {
        for (auto& [at, warning] : warnings)
            out.notes.push_back({false, line ? line : at.line, std::move(warning), source});
    }

    HelpBuild finish(std::vector<IndexedTopic> topics)
    {
        if (!file.fitsOneFile()) {
            out.notes.push_back({true, topics.back().line, msg::helpTopicsTooBig, topics.back().file});
            return std::move(out);
        }

        if (linked_ && options_.browseButtons)
            file.addStartMacro("BrowseButtons()");
        for (const ProjectText& macro : options_.startMacros)
            file.addStartMacro(macro.text);
        if (!idsGiven) {
            std::size_t sorted = 0;
            addHashedIds(topics, 0, topics.size(), ids, sorted, true);
            for (const HashedId& id : ids) // in topic order within a hash: the first given stays
                file.addContext(id.context->first, TopicNumber(id.topic - topics.data()));
        }
        noteSharedHashes(ids, out.notes);
        // An ID finds its topic as the viewer finds it, by its hash: for the aliases, the contents and the map.
        std::map<std::int32_t, std::size_t> byHash;
        if (!options_.aliases.empty() || options_.contents || !options_.map.empty())
            for (const HashedId& id : ids)
                byHash.emplace(id.hash, std::size_t(id.topic - topics.data()));
        for (const ContextAlias& alias : options_.aliases) {
            const auto topic = byHash.find(contextHash(alias.target));
            if (topic == byHash.end()) {
                out.notes.push_back({false, alias.line, msg::aliasNamesNoTopic(alias.alias, alias.target), alias.file});
                continue;
            }
            file.addContext(alias.alias, topic->second);
            byHash.emplace(contextHash(alias.alias), topic->second);
        }
        if (options_.contents) {
            const auto topic = byHash.find(contextHash(options_.contents->text));
            if (topic == byHash.end())
                out.notes.push_back({false, options_.contents->line, msg::contentsNamesNoTopic(options_.contents->text),
                                     options_.contents->file});
            else
                file.setContentsTopic(topic->second);
        }

        // |CTXOMAP
        std::map<std::uint32_t, std::size_t> numbered; // number, its map line
        for (const MapEntry& entry : options_.map) {
            const auto topic = byHash.find(contextHash(entry.id));
            const auto [first, isNew] = numbered.emplace(entry.number, entry.line);
            if (topic == byHash.end())
                out.mapNotes.push_back({false, entry.line, msg::mapIdNamesNoTopic(entry.id), entry.file});
            else if (!isNew)
                out.mapNotes.push_back({false, entry.line, msg::mapNumberGivenTwice(entry.number, first->second), entry.file});
            else if (numbered.size() > maxMapNumbers)
                out.mapNotes.push_back({false, entry.line, msg::mapTooManyNumbers(maxMapNumbers), entry.file});
            else
                file.addMapNumber(entry.number, topic->second);
            if (topic == byHash.end() && isNew)
                numbered.erase(first);
        }

        // The keyword indexes: each keyword once, with the topics that list it.
        auto keywordsOf = [](const IndexedTopic& topic, char letter) -> const auto& {
            return letter == 'A' ? topic.aKeywords : topic.keywords;
        };
        for (const char letter : {'K', 'A'}) {
            if (letter == 'K' && keywordsGiven)
                continue;
            for (std::size_t t = 0; t < topics.size(); ++t)
                for (const auto& keyword : keywordsOf(topics[t], letter))
                    file.addKeyword(keyword.first, t, letter);
        }
        for (const OverfullKeyword& keyword : file.overfullKeywords()) {
            const IndexedTopic& topic = topics[keyword.firstLeftOut];
            const auto& given = keywordsOf(topic, keyword.letter);
            std::size_t line = given.empty() ? topic.line : given.front().second;
            for (const auto& one : given)
                if (sameLetters(one.first, keyword.keyword))
                    line = one.second;
            if (keyword.letter == 'K' && keywordsGiven)
                line = topic.keywordLine;
            out.notes.push_back({false, line, msg::keywordTooManyTopics(keyword.keyword, maxKeywordTopics), topic.file});
        }

        // In the order of the files, then of the lines.
        std::vector<std::string> files;
        for (const IndexedTopic& topic : topics)
            if (std::find(files.begin(), files.end(), topic.file) == files.end())
                files.push_back(topic.file);
        auto fileOrder = [&](const std::string& name) {
            return std::size_t(std::find(files.begin(), files.end(), name) - files.begin());
        };
        std::stable_sort(out.notes.begin(), out.notes.end(), [&](const Note& a, const Note& b) {
            const std::size_t fa = fileOrder(a.file), fb = fileOrder(b.file);
            return fa != fb ? fa < fb : a.line < b.line;
        });
        for (const Note& note : out.notes)
            if (note.error)
                return std::move(out);
        if (file.fontCount() == 0)
            fonts.descriptor(Look{});
        // The file's own indexes are made next: room for them. Where there are cores to spare, the topics' lists
        // are let go of on another thread meanwhile.
        std::jthread freeing;
        if (usableCores() > 2) {
            try {
                freeing = std::jthread([old = std::move(topics)] {});
            } catch (const std::system_error&) { // no thread to be had: they were let go here
            }
        }
        std::vector<IndexedTopic>().swap(topics);
        std::string bytes;
        const ByteSink whole = [&](std::string_view piece) { bytes += piece; };
        switch (file.finish(options_.write ? options_.write : whole)) {
        case HelpFileWriter::Finished::Written: out.bytes = std::move(bytes); break;
        case HelpFileWriter::Finished::TooBig: break;
        case HelpFileWriter::Finished::Again: again = file.secondPass(); break;
        }
        return std::move(out);
    }

    HelpFileWriter file;
    Fonts fonts;
    Pictures pictures;
    Windows windows;
    const SystemHeader system;
    bool keywordsGiven = false; // the K index was made beside the walk
    // The topics' context strings in hash order; with `idsGiven` made beside the walk, and given to the file.
    // They point into the topics `finish` is given (moved there, so in the same place).
    std::vector<HashedId> ids;
    bool idsGiven = false;
    HelpBuild out;
    std::optional<SystemHeader> again; // the blocks let go need another layout: the walk is made once more

private:
    const HelpOptions& options_;
    bool linked_ = false;
    TextScratch scratch_;
};

// Runs `walk` (the topics into the build, giving their index entries) until the file is made: a second time
// when the blocks written while walking needed another layout.
template <class Walk>
HelpBuild buildHelpFile(const HeaderTables& tables, const HelpOptions& options, std::size_t count, const BrowseOf& browseOf,
                        int charset, Walk walk)
{
    SystemHeader system = systemHeader(options, charset);
    for (;;) {
        Build build(tables, options, system, count, browseOf);
        std::vector<IndexedTopic> indexed = walk(build);
        HelpBuild out = build.finish(std::move(indexed));
        if (!build.again)
            return out;
        system = *build.again;
    }
}

std::vector<std::pair<std::string, std::size_t>> splitKeywords(std::string_view rest, std::size_t line)
{
    std::vector<std::pair<std::string, std::size_t>> out;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        out.push_back({std::string(trimBlanks(rest.substr(0, semi))), line});
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    }
    return out;
}

// The K keyword index and the topics' context strings made on a thread of their own beside the walk, from the
// topics walked so far, in topic order: the only writer calls made while the walk goes on, and the keyword
// index and the contexts are the writer's alone.
class IndexFeeder {
public:
    IndexFeeder(HelpFileWriter& file, std::vector<IndexedTopic>& topics)
        : file_(file), topics_(topics), thread_([this] { run(); })
    {
    }
    ~IndexFeeder() { end(); }

    // The first `count` topics are walked (their entries are not moved again: the list has its room).
    void walked(std::size_t count)
    {
        {
            std::lock_guard lock(mutex_);
            walked_ = count;
        }
        wake_.notify_one();
    }
    // Every topic is walked: the index and the contexts are complete once this returns, which gives the
    // context strings in hash order.
    std::vector<HashedId> finish()
    {
        end();
        if (failure_)
            std::rethrow_exception(failure_);
        return std::move(ids_);
    }

private:
    void end()
    {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void run()
    {
        try {
            for (std::size_t t = 0;;) {
                std::size_t walked = 0;
                bool ended = false;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [&] { return walked_ > t || ended_; });
                    walked = walked_;
                    ended = ended_;
                }
                const std::size_t from = t;
                for (; t < walked; ++t) {
                    IndexedTopic& topic = topics_[t];
                    for (const auto& context : topic.contexts)
                        file_.addContext(context.first, t);
                    for (const auto& keyword : topic.keywords)
                        file_.addKeyword(keyword.first, t, 'K');
                    // A topic file's keywords share their field's line: that line is all a note needs of them
                    // once they are in the index, and the list goes, so that it does not grow with the walk.
                    topic.keywordLine = topic.keywords.empty() ? topic.line : topic.keywords.front().second;
                    std::vector<std::pair<std::string, std::size_t>>().swap(topic.keywords);
                }
                addHashedIds(topics_, from, walked, ids_, sorted_, ended);
                if (ended) {
                    file_.overfullKeywords(); // sorted here, not on the walk's thread at the end
                    return;
                }
                file_.orderKeywords(); // while the walk goes on
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    HelpFileWriter& file_;
    std::vector<IndexedTopic>& topics_;
    std::vector<HashedId> ids_;
    std::size_t sorted_ = 0; // ids_ in hash order so far
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t walked_ = 0;
    bool ended_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: it starts once the rest is there
};

// A topic as the walk takes it from the reading ahead.
struct ReadTopic {
    SourceTopic source;
    bool hasHeading = false; // a browse sequence's topic shows its heading in the non-scrolling region
    body::Body heading, body;
    // Made into records on the worker that read it, or left for the walk (a table or a picture in it).
    bool recorded = false;
    HelpFileWriter::Recorded records;
    std::vector<Look> looks; // the records' font numbers: the looks they stand for
    Warnings headingWarnings, bodyWarnings;
    std::vector<std::pair<std::string, std::size_t>> keywords, contexts; // each with its line
};

// A worker's writer of topics into records, which the walk adds to the file's writer in topic order. Topics
// with tables or pictures are left for the walk: their records depend on the file's tables and pictures so
// far. The font numbers are the topic's own, numbered as the file's are, in the order of first use.
class TopicRecorder {
public:
    TopicRecorder(HelpFileWriter& file, const SystemHeader& system, const HeaderTables& tables,
                  const HelpOptions& options, const Windows& windows)
        : file_(system), fonts_(tables), pictures_(file_, options), windows_(windows)
    {
        file_.beginRecording(&file);
    }

    void record(ReadTopic& read)
    {
        read.recorded = false;
        auto plain = [](const body::Body& text) { return text.tables.empty() && text.pictures.empty(); };
        if (!plain(read.body) || (read.hasHeading && !plain(read.heading)))
            return;
        read.headingWarnings.clear();
        file_.recycle(read.records); // the slot's last topic's, added to the file by now
        file_.recordTopicHeader(read.source.topic.title);
        if (read.hasHeading) {
            file_.beginNonScrolling();
            read.headingWarnings = TextWriter(read.heading, fonts_, pictures_, windows_, file_, scratch_).run();
        }
        file_.beginScrolling();
        read.bodyWarnings = TextWriter(read.body, fonts_, pictures_, windows_, file_, scratch_).run();
        read.records = file_.takeRecorded();
        read.looks = fonts_.take();
        read.recorded = true;
    }

private:
    HelpFileWriter file_;
    TopicFonts fonts_;
    Pictures pictures_; // never asked: a topic with pictures is not recorded
    const Windows& windows_;
    TextScratch scratch_;
};

// The topics' heading and body read into the body model (and made into records) on worker threads ahead of
// the walk, which takes them in order: the same models, in the same order, as reading each when its turn
// comes. The topics themselves are asked for in order, one at a time, on the walk's thread or, when the source
// allows, on a thread of their own.
class ReadAhead {
public:
    using Read = ReadTopic;
    using Recorders = std::function<std::unique_ptr<TopicRecorder>()>;

    // `recorders`: each worker's recorder, made on its own thread; none: the walk makes every topic's records.
    explicit ReadAhead(const TopicSource& topics, Recorders recorders = {})
        : topics_(topics), recorders_(std::move(recorders))
    {
        const auto cores = unsigned(usableCores());
        const unsigned workers = cores > 2 && topics.count > 1 ? std::min(cores - 2, maxWorkers) : 0;
        slots_ = std::vector<Slot>(workers > 0 ? window : 1);
        try {
            for (unsigned i = 0; i < workers; ++i)
                workers_.emplace_back([this] { work(); });
            if (workers > 0 && topics.anyThread)
                fetcher_ = std::thread([this] { fetchAll(); });
        } catch (...) { // no threads to be had: the walk reads each topic itself
            stop();
            slots_ = std::vector<Slot>(1);
        }
    }

    ~ReadAhead() { stop(); }

    // The next topic, read; valid until the next call.
    Read& next()
    {
        const std::size_t t = taken_;
        if (workers_.empty()) {
            taken_ = t + 1;
            Slot& slot = slots_[0];
            slot.read.source = topics_.topic(t);
            read(slot, scratch_);
            return slot.read;
        }
        if (!fetcher_.joinable()) {
            if (t == failedAt_) // the source failed on this topic: as it would have had it been asked now
                std::rethrow_exception(fetchFailure_);
            if (fetched_ <= t || fetched_ - t <= slots_.size() / 2) // in batches: a worker is woken seldom
                fetch(t);
        }
        Slot& slot = slots_[t % slots_.size()];
        // Each side sets what the other waits for before it looks whether the other waits (all of it in one
        // order, being atomics), so that a wait is never missed; the lock is taken only to wait or to wake.
        if (slot.readAs != t && failedAt_ != t) {
            std::unique_lock lock(mutex_);
            waiting_ = true;
            ready_.wait(lock, [&] { return slot.readAs == t || failedAt_ == t; });
            waiting_ = false;
        }
        if (failedAt_ == t)
            std::rethrow_exception(fetchFailure_);
        const std::size_t bytes = (bytesAhead_ -= slot.bytes);
        taken_ = t + 1;
        // The fetcher waits for half the window and half the bytes to be free, or for the walk to have nothing
        // left: it is woken seldom.
        const std::size_t ahead = fetched_ - (t + 1);
        if (fetcherWaiting_ && (ahead == 0 || (ahead <= slots_.size() / 2 && bytes <= maxBytesAhead / 2)))
            wakeUp(room_);
        if (slot.failed)
            std::rethrow_exception(slot.failed);
        return slot.read;
    }

private:
    static constexpr std::size_t window = 512;            // topics read ahead at most
    static constexpr std::size_t maxBytesAhead = 8 << 20; // and the text they hold: a few huge bodies wait
    static constexpr unsigned maxWorkers = 8;

    struct Slot {
        Read read;
        std::size_t bytes = 0; // of the texts to read
        std::atomic<std::size_t> readAs = SIZE_MAX; // the topic number once read
        std::exception_ptr failed;
    };
    struct Scratch {
        std::string rtf;
    };

    // One waiter (`all`: every one) wakes to look again at what changed.
    void wakeUp(std::condition_variable& wake, bool all = false)
    {
        { // a waiter is waiting by now, or has yet to look
            std::lock_guard lock(mutex_);
        }
        if (all)
            wake.notify_all();
        else
            wake.notify_one();
    }

    // Topics from the last one fetched up to the window after `t` go to the workers; t itself always.
    void fetch(std::size_t t)
    {
        const std::size_t end = std::min(topics_.count, t + slots_.size());
        std::size_t fetched = fetched_;
        const std::size_t first = fetched;
        while (fetched < end && fetched < failedAt_ && (fetched <= t || bytesAhead_ < maxBytesAhead) &&
               fetchOne(fetched))
            ++fetched;
        if (fetched == t && t == failedAt_)
            std::rethrow_exception(fetchFailure_);
        if (fetched == first)
            return;
        fetched_ = fetched;
        if (idle_ > 0) // a batch: every idle worker takes part
            wakeUp(wake_, fetched - first > 1);
    }

    // Topic k asked of the source into its slot; false when the source failed, its failure kept for the walk.
    bool fetchOne(std::size_t k)
    {
        Slot& slot = slots_[k % slots_.size()];
        try {
            slot.read.source = topics_.topic(k);
        } catch (...) {
            fetchFailure_ = std::current_exception();
            failedAt_ = k;
            return false;
        }
        slot.bytes = slot.read.source.topic.heading.size() + slot.read.source.topic.body.size();
        bytesAhead_ += slot.bytes;
        return true;
    }

    // The topics asked of the source on a thread of their own, in order, as far ahead as the window and its
    // bytes allow; the one the walk takes next always.
    void fetchAll()
    {
        for (std::size_t k = 0; k < topics_.count; ++k) {
            auto room = [&] {
                // The walk's last topic keeps its slot until it asks for the next.
                const std::size_t taken = taken_;
                return stopping_ || k <= taken || (k + 1 < taken + slots_.size() && bytesAhead_ < maxBytesAhead);
            };
            if (!room()) {
                std::unique_lock lock(mutex_);
                fetcherWaiting_ = true;
                room_.wait(lock, room);
                fetcherWaiting_ = false;
            }
            if (stopping_)
                return;
            if (!fetchOne(k)) {
                if (waiting_)
                    wakeUp(ready_);
                return;
            }
            fetched_ = k + 1;
            // Waking a worker costs this thread more than fetching a topic: a worker at work takes the next
            // one itself, so one is woken only when none works, when the walk waits, or for a queue.
            const unsigned idle = idle_;
            if (idle > 0 && (idle == workers_.size() || waiting_ || k + 1 - reading_ > 2))
                wakeUp(wake_);
        }
    }

    void work()
    {
        Scratch scratch;
        std::unique_ptr<TopicRecorder> recorder;
        std::exception_ptr noRecorder;
        try {
            if (recorders_)
                recorder = recorders_();
        } catch (...) { // the first topic this worker reads fails with it
            noRecorder = std::current_exception();
        }
        for (;;) {
            std::size_t k = reading_;
            for (;;) { // the next topic fetched, taken by one worker only
                if (stopping_)
                    return;
                if (k < fetched_) {
                    if (reading_.compare_exchange_weak(k, k + 1))
                        break;
                    continue;
                }
                std::unique_lock lock(mutex_);
                ++idle_;
                wake_.wait(lock, [&] {
                    k = reading_;
                    return stopping_ || k < fetched_;
                });
                --idle_;
            }
            Slot& slot = slots_[k % slots_.size()];
            try {
                slot.failed = nullptr;
                if (noRecorder)
                    std::rethrow_exception(std::exchange(noRecorder, nullptr));
                read(slot, scratch);
                if (recorder)
                    recorder->record(slot.read);
            } catch (...) {
                slot.failed = std::current_exception();
            }
            slot.readAs = k;
            if (waiting_)
                wakeUp(ready_);
        }
    }

    void stop()
    {
        stopping_ = true;
        wakeUp(room_);
        if (fetcher_.joinable())
            fetcher_.join();
        wakeUp(wake_, true);
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
    }

    static void read(Slot& slot, Scratch& scratch)
    {
        const Topic& topic = slot.read.source.topic;
        slot.read.keywords = splitKeywords(topic.keywords, slot.read.source.line + 2);
        slot.read.contexts.clear();
        if (!topic.id.empty())
            slot.read.contexts.push_back({topic.id, slot.read.source.line + 1});
        slot.read.hasHeading = !topic.browse.empty() && !topic.heading.empty();
        if (slot.read.hasHeading) {
            scratch.rtf.assign("\\f2\\fs20\\f5{\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 ");
            scratch.rtf += topic.heading;
            scratch.rtf += " \\fs20\\par}";
            body::readRtf(slot.read.heading, scratch.rtf);
        }
        scratch.rtf.assign("\\f2\\fs20\\f5 ");
        body::appendExpandedBody(scratch.rtf, topic.body);
        body::readRtf(slot.read.body, scratch.rtf);
    }

    const TopicSource& topics_;
    Recorders recorders_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::thread fetcher_; // when the source may be asked on another thread; else the walk asks it
    Scratch scratch_; // without workers
    std::atomic<std::size_t> taken_ = 0;   // the walk's next topic
    std::atomic<std::size_t> fetched_ = 0; // topics handed to the workers
    std::atomic<std::size_t> reading_ = 0; // the next for a worker to read
    std::atomic<std::size_t> bytesAhead_ = 0;
    std::atomic<std::size_t> failedAt_ = SIZE_MAX; // the topic the source failed to give, with its failure
    std::exception_ptr fetchFailure_;              // set before failedAt_
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> waiting_ = false;        // the walk waits for a topic
    std::atomic<bool> fetcherWaiting_ = false; // the fetcher waits for room
    std::atomic<unsigned> idle_ = 0;           // workers waiting for a topic
    std::mutex mutex_;
    std::condition_variable wake_, ready_, room_;
};

} // namespace

HelpBuild compileHelpFile(const std::vector<SourceTopic>& topics, std::string_view header, const HelpOptions& options)
{
    return compileHelpTopics(TopicSource{topics.size(), [&](std::size_t t) { return topics[t]; },
                                         [&](std::size_t t) -> std::string_view { return topics[t].topic.browse; }},
                             header, options);
}

HelpBuild compileHelpTopics(const TopicSource& topics, std::string_view header, const HelpOptions& options)
{
    if (topics.count == 0)
        return {};
    const HeaderTables tables(header);

    // Topic by topic: the topic header, the non-scrolling heading, the body, each read as the RTF topic file
    // writes it, in the font that file starts its topics with.
    return buildHelpFile(tables, options, topics.count, topics.browse, 0, [&](Build& build) {
        std::vector<IndexedTopic> indexed;
        indexed.reserve(topics.count);
        IndexFeeder indexes(build.file, indexed);
        ReadAhead reading(topics, [&] {
            return std::make_unique<TopicRecorder>(build.file, build.system, tables, options, build.windows);
        });
        std::vector<FontNumber> fonts; // a recorded topic's font numbers in the file
        for (std::size_t t = 0; t < topics.count; ++t) {
            if (t % progressEvery == 0)
                reportProgress(options.progress, t, topics.count);
            ReadAhead::Read& read = reading.next();
            const SourceTopic& source = read.source;
            const Topic& topic = source.topic;
            if (read.recorded)
                build.file.beginTopic(read.records);
            else
                build.file.beginTopic(topic.title);
            if (topic.title.size() > maxTitleLength)
                build.out.notes.push_back({false, source.line, msg::helpTitleTooLong(maxTitleLength)});
            if (read.recorded) {
                fonts.clear();
                for (const Look& look : read.looks)
                    fonts.push_back(build.fonts.descriptor(look));
                HelpFileWriter::Recorded& records = read.records;
                if (read.hasHeading) {
                    build.file.beginNonScrolling();
                    build.file.addRecorded(records, 0, records.scrolling, fonts);
                    build.note(std::move(read.headingWarnings), source.headingLine, {});
                }
                build.file.beginScrolling();
                build.file.addRecorded(records, records.scrolling, records.links.size(), fonts);
                build.note(std::move(read.bodyWarnings), source.bodyLine, {});
            } else {
                if (read.hasHeading) {
                    build.file.beginNonScrolling();
                    build.text(read.heading, source.headingLine, {});
                }
                build.file.beginScrolling();
                build.text(read.body, source.bodyLine, {});
            }
            IndexedTopic entry;
            // Copied: made on this thread they are let go fast at the end, and the worker keeps their room.
            entry.contexts = read.contexts;
            entry.keywords = std::move(read.keywords);
            entry.line = source.line;
            indexed.push_back(std::move(entry));
            if (indexed.size() % progressEvery == 0)
                indexes.walked(indexed.size());
        }
        build.file.endTopics(); // laid out while the indexes and the notes are finished
        indexes.walked(indexed.size());
        build.ids = indexes.finish();
        build.keywordsGiven = build.idsGiven = true;
        return indexed;
    });
}

namespace {

std::string documentFindingText(const body::DocumentFinding& finding)
{
    using F = body::DocumentFinding;
    switch (finding.kind) {
    case F::UnknownFootnote: return msg::rtfUnknownFootnote(finding.text);
    case F::EmptyFootnote: return msg::rtfEmptyFootnote(finding.text);
    case F::SecondFootnote: return msg::rtfSecondFootnote(finding.text);
    case F::LateNonScrolling: return msg::rtfLateNonScrolling;
    case F::OtherCodePage: return msg::rtfOtherCodePage(finding.text);
    case F::NotInCodePage: return msg::rtfNotInCodePage(finding.text);
    case F::UnknownCodePage: return msg::rtfUnknownCodePage(finding.text);
    case F::NoPictureFormat: return msg::rtfNoPictureFormat;
    }
    return {};
}

} // namespace

HelpBuild compileHelpDocuments(const std::vector<HelpDocument>& documents, const HelpOptions& options)
{
    std::vector<HeaderTables> tables;
    tables.reserve(documents.size());
    std::size_t topicCount = 0;
    for (const HelpDocument& document : documents) {
        tables.emplace_back(std::string_view());
        tables.back().fonts = document.document->fonts;
        tables.back().colours = document.document->colours;
        tables.back().defaultFont = document.document->defaultFont;
        topicCount += document.document->topics.size();
    }
    if (topicCount == 0)
        return {};
    // The help file names one charset: the project's, else the first file's; a file of another is said.
    const int charset = documents.front().document->charset;
    std::vector<std::string_view> browse;
    browse.reserve(topicCount);
    for (const HelpDocument& document : documents)
        for (const body::RtfTopic& topic : document.document->topics)
            browse.push_back(topic.browse.text);
    const BrowseOf browseOf = [&](std::size_t t) { return browse[t]; };
    return buildHelpFile(tables.front(), options, browse.size(), browseOf, charset, [&](Build& build) {
        // Each topic's own window, known before any jump into it is written; an alias's topic has its target's.
        std::map<std::int32_t, int> windowOf; // by context hash
        for (const HelpDocument& document : documents)
            for (const body::RtfTopic& topic : document.document->topics) {
                bool undefined = false;
                const int window = topic.window.text.empty() ? -1 : build.windows.number(topic.window.text, undefined);
                for (const body::Located& context : topic.contexts)
                    windowOf.emplace(contextHash(context.text), window);
            }
        for (const ContextAlias& alias : options.aliases)
            if (const auto target = windowOf.find(contextHash(alias.target)); target != windowOf.end())
                windowOf.emplace(contextHash(alias.alias), target->second);
        for (const auto& [hash, window] : windowOf)
            if (window >= 0)
                build.windows.setTopicWindow(hash, window);

        std::vector<IndexedTopic> indexed;
        std::vector<std::string> macros;
        for (std::size_t d = 0; d < documents.size(); ++d) {
            const body::RtfDocument& document = *documents[d].document;
            const std::string& file = documents[d].file;
            build.fonts.use(tables[d]);
            auto warn = [&](const body::Position& at, std::string text) {
                build.out.notes.push_back({false, at.line, std::move(text), file});
            };
            for (const body::Diagnostic& diagnostic : document.diagnostics)
                if (std::optional<std::string> text = diagnosticText(diagnostic))
                    warn(diagnostic.at, std::move(*text));
            for (const body::DocumentFinding& finding : document.findings)
                warn(finding.at, documentFindingText(finding));
            if (!options.charset && d > 0 && document.charset != charset)
                warn({1, 1}, msg::rtfOtherCharset(document.codePage, documents.front().document->codePage));
            for (const body::RtfTopic& topic : document.topics) {
                if (indexed.size() % progressEvery == 0)
                    reportProgress(options.progress, indexed.size(), topicCount);
                macros.clear();
                for (const body::Located& macro : topic.macros)
                    macros.push_back(macro.text);
                build.file.beginTopic(topic.title.text, macros);
                if (topic.title.text.size() > maxTitleLength)
                    warn(topic.title.at, msg::helpTitleTooLong(maxTitleLength));
                if (bool undefined = false; !topic.window.text.empty()) {
                    build.windows.number(topic.window.text, undefined);
                    if (undefined)
                        warn(topic.window.at, msg::topicWindowNotDefined(topic.window.text));
                }
                if (!topic.nonScrolling.body.paragraphs.empty()) {
                    build.file.beginNonScrolling();
                    build.text(topic.nonScrolling.body, 0, file, &topic.nonScrolling.embedded);
                }
                build.file.beginScrolling();
                build.text(topic.scrolling.body, 0, file, &topic.scrolling.embedded);
                IndexedTopic entry;
                for (const body::Located& context : topic.contexts)
                    entry.contexts.push_back({context.text, context.at.line});
                for (const body::Located& keyword : topic.keywords)
                    entry.keywords.push_back({keyword.text, keyword.at.line});
                for (const body::Located& keyword : topic.aKeywords)
                    entry.aKeywords.push_back({keyword.text, keyword.at.line});
                entry.line = topic.at.line;
                entry.file = file;
                indexed.push_back(std::move(entry));
            }
        }
        return indexed;
    });
}

} // namespace kavrin::hlp
