/*
 * Turns a topic's markup into text documents for display, with the links and findings that go with
 * them. buildPreview() parses the body, then Builders write its paragraphs: the heading and the
 * opening kept paragraphs into the band, the rest into the page. Each Builder fills one document
 * through cursors, but they share the PreviewPage and the picture counter, so link numbers and
 * picture names do not clash between band and page. A clicked anchor goes back through
 * linkOfAnchor() to its link.
 */
#include "preview/preview_document.h"

#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "preview/preview_pictures.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <map>
#include <set>

namespace kavrin {

namespace {

// The topic file sets this font before its first topic; a body starts from it.
constexpr std::string_view bodyStart = "\\f5 ";
// The heading as the topic file writes it (non-scrolling, bold, blue, a size up).
constexpr std::string_view headingStart = "\\f5 {\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 ";
constexpr std::string_view headingEnd = " \\fs20\\par}";

const QColor hotspotGreen(0, 128, 0);

constexpr std::size_t mostColumns = 64, mostCells = 100000;

// An inch is 1440 twips, so 15 make a pixel: an indent of 720 gives 48 pixels.
double pixels(int twips) { return twips / 15.0; } // at 96 dots per inch

QString folded(const std::string& text) { return fromCp1252(text).toLower(); }

// Writes a range of one model's paragraphs into one document. `cursor_` stays at the end of the
// page, `cellCursor_` inside the open table or box, and at most one of those two is open at a
// time. The model, header, folders and stored text are held by reference or view and must outlive
// the Builder.
class Builder {
public:
    Builder(const body::Body& model, const HeaderTables& header, const QStringList& folders, PreviewPage& out,
            std::size_t& pictureCount)
        : model_(model), header_(header), folders_(folders), out_(out), pictureCount_(pictureCount)
    {
    }

    void write(QTextDocument& doc, std::size_t from, std::size_t to)
    {
        doc_ = &doc;
        // Starting at the end lets a second Builder append to a document that already has text, as
        // the band needs.
        cursor_ = QTextCursor(&doc);
        cursor_.movePosition(QTextCursor::End);
        // A new document already has one empty block; the first paragraph takes it over, or the
        // page would open with a blank line.
        reuseBlock_ = doc.isEmpty();
        // One edit: Qt otherwise rescans its frames after every change, which grows with the tables so far.
        cursor_.beginEditBlock();
        for (std::size_t i = from; i < to; ++i)
            paragraph(model_.paragraphs[i]);
        cursor_.endEditBlock();
    }

private:
    void paragraph(const body::Paragraph& p)
    {
        // place() comes first, because it opens or closes tables and sets the two reuse flags
        // tested below. A paragraph either formats the empty block waiting on the page or in a
        // fresh cell, or inserts a new block after what is there.
        QTextCursor& at = place(p);
        const QTextBlockFormat format = blockFormat(p.format);
        if (reuseBlock_ && &at == &cursor_) {
            at.setBlockFormat(format);
            reuseBlock_ = false;
        } else if (!reuseCell_) {
            at.insertBlock(format);
        } else {
            at.setBlockFormat(format);
            reuseCell_ = false;
        }
        for (const body::Run& run : p.runs)
            this->run(at, run);
    }

    // The cursor the paragraph goes in: the page's, or a cell's of a table or of a bordered box.
    QTextCursor& place(const body::Paragraph& p)
    {
        reuseCell_ = false;
        if (p.table >= 0 && std::size_t(p.table) < model_.tables.size()) {
            const body::Table& t = model_.tables[std::size_t(p.table)];
            // Going straight from one table to another needs no leaveTable(): the cursor moves to
            // the end of the document and `filled_` starts empty again.
            if (table_ != p.table) {
                closeBox();
                table_ = p.table;
                // Starting at 1 keeps the division by `columns` below from dividing by zero.
                std::size_t columns = 1;
                for (const auto& row : t.rows)
                    columns = std::max({columns, row.cellRight.size(), row.cells});
                QTextTableFormat format;
                format.setBorder(1);
                format.setBorderCollapse(true);
                format.setCellPadding(3);
                // A hand-written table can claim any number of cells; what lies beyond these limits joins the
                // last row or column shown.
                columns = std::min(columns, mostColumns);
                // At 64 columns this allows 1562 rows, at 2 columns 50000; a table without rows
                // still gets one.
                const std::size_t rows = std::clamp<std::size_t>(t.rows.size(), 1, mostCells / columns);
                QList<QTextLength> widths;
                int left = 0;
                if (!t.rows.empty())
                    for (const int right : t.rows.front().cellRight) {
                        // `cellRight` holds right edges, so a width is the distance from the edge
                        // before: edges 1440 and 4320 give 96 and 192 pixels. Edges that are too
                        // close or run backwards give the least width, 150 twips or 10 pixels.
                        if (widths.size() == qsizetype(columns))
                            break;
                        widths.append(QTextLength(QTextLength::FixedLength, pixels(std::max(right - left, 150))));
                        left = right;
                    }
                // Widths are set only when there is one for each column; if the first row has
                // fewer edges than the widest row has cells, Qt sizes the columns.
                if (widths.size() == qsizetype(columns))
                    format.setColumnWidthConstraints(widths);
                enterBlock();
                tableObject_ = cursor_.insertTable(int(rows), int(columns), format);
                filled_.clear();
                reuseBlock_ = true; // the block after the table
            }
            const QTextTableCell cell = tableObject_->cellAt(std::clamp(p.row, 0, tableObject_->rows() - 1),
                                                             std::clamp(p.cell, 0, tableObject_->columns() - 1));
            cellCursor_ = cell.lastCursorPosition();
            // True for the first paragraph of a cell, which takes the cell's empty block. The key
            // is the clamped cell, so in a table cut to 64 columns cell 70 lands in column 63 and
            // follows the text already there as a new block.
            reuseCell_ = filled_.insert({cell.row(), cell.column()}).second;
            return cellCursor_;
        }
        leaveTable();
        if (p.format.borders) {
            // A paragraph with the same borders goes on in the open box, where `cellCursor_` still
            // stands after the last text; other borders start a new box.
            if (!box_ || boxBorders_ != p.format.borders) {
                closeBox();
                openBox(p.format.borders);
                reuseCell_ = true;
            }
            return cellCursor_;
        }
        closeBox();
        return cursor_;
    }

    void enterBlock() { cursor_.movePosition(QTextCursor::End); }

    void leaveTable()
    {
        if (table_ < 0)
            return;
        // With no table open, a later table paragraph starts a new table even if its number is the
        // one just left.
        table_ = -1;
        tableObject_ = nullptr;
        cursor_.movePosition(QTextCursor::End);
    }

    // Paragraphs with the same borders share one frame, drawn on the sides they name.
    void openBox(std::uint8_t borders)
    {
        // The frame is a table of one cell across the full width. The table's own border is 0,
        // since only a cell can have its sides drawn one by one.
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setCellPadding(3);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        enterBlock();
        box_ = cursor_.insertTable(1, 1, format);
        boxBorders_ = borders;
        reuseBlock_ = true;
        QTextTableCellFormat cell;
        // The box bit stands for all four sides; otherwise each side needs its own bit, so top and
        // bottom bits give two lines and no sides.
        const bool all = borders & body::BoxBorder;
        using F = QTextTableCellFormat;
        const struct {
            std::uint8_t bit;
            void (F::*width)(qreal);
            void (F::*style)(QTextFrameFormat::BorderStyle);
            void (F::*brush)(const QBrush&);
        } sides[] = {
            {body::TopBorder, &F::setTopBorder, &F::setTopBorderStyle, &F::setTopBorderBrush},
            {body::BottomBorder, &F::setBottomBorder, &F::setBottomBorderStyle, &F::setBottomBorderBrush},
            {body::LeftBorder, &F::setLeftBorder, &F::setLeftBorderStyle, &F::setLeftBorderBrush},
            {body::RightBorder, &F::setRightBorder, &F::setRightBorderStyle, &F::setRightBorderBrush},
        };
        for (const auto& side : sides)
            if (all || (borders & side.bit)) {
                (cell.*side.width)(1);
                (cell.*side.style)(QTextFrameFormat::BorderStyle_Solid);
                (cell.*side.brush)(QBrush(Qt::black));
            }
        // The cell takes a copy of the format, so the sides must be set before this.
        box_->cellAt(0, 0).setFormat(cell);
        cellCursor_ = box_->cellAt(0, 0).firstCursorPosition();
    }

    void closeBox()
    {
        if (!box_)
            return;
        box_ = nullptr;
        boxBorders_ = 0;
        cursor_.movePosition(QTextCursor::End);
    }

    QTextBlockFormat blockFormat(const body::ParaFormat& f) const
    {
        QTextBlockFormat b;
        // Indexed by `f.align`, so the order here must match its values from 0 to 3; the tab types
        // below depend on `t.kind` in the same way.
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        b.setAlignment(aligns[f.align]);
        b.setLeftMargin(pixels(f.leftIndent));
        b.setRightMargin(pixels(f.rightIndent));
        b.setTextIndent(pixels(f.firstIndent));
        b.setTopMargin(pixels(f.spaceBefore));
        b.setBottomMargin(pixels(f.spaceAfter));
        // The sign picks the rule: -240 fixes the line at 16 pixels, 240 makes it at least 16 and
        // lets tall text or a picture widen it, and 0 leaves Qt's own spacing.
        if (f.lineSpacing != 0)
            b.setLineHeight(pixels(std::abs(f.lineSpacing)),
                            f.lineSpacing < 0 ? QTextBlockFormat::FixedHeight : QTextBlockFormat::MinimumHeight);
        QList<QTextOption::Tab> tabs;
        for (const body::Tab& t : f.tabs) {
            static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                         QTextOption::CenterTab};
            tabs.append(QTextOption::Tab(pixels(t.position), types[t.kind]));
        }
        b.setTabPositions(tabs);
        return b;
    }

    QTextCharFormat charFormat(const body::CharFormat& f) const
    {
        QTextCharFormat c;
        // Null for a number the header has no font for; the text then gets the sans serif
        // fallbacks.
        const body::Font* font = header_.font(f.font);
        QStringList families;
        QFont::StyleHint hint = QFont::AnyStyle;
        if (font) {
            families << fromCp1252(font->face);
            static const QFont::StyleHint hints[] = {QFont::AnyStyle, QFont::Monospace, QFont::Serif,
                                                     QFont::SansSerif, QFont::Cursive, QFont::Decorative};
            if (font->family >= 0 && font->family <= 5)
                hint = hints[font->family];
        }
        // The old faces by the names this system knows them by.
        families << (hint == QFont::Serif ? "Times New Roman" : hint == QFont::Monospace ? "Courier New" : "Arial");
        families << (hint == QFont::Serif ? "DejaVu Serif" : hint == QFont::Monospace ? "DejaVu Sans Mono" : "DejaVu Sans");
        c.setFontFamilies(families);
        c.setFontStyleHint(hint);
        // Sizes are in half points: 20 gives 10 points. The clamp keeps the result between 1 and
        // 1638 points, as Qt refuses a size of zero or less.
        c.setFontPointSize(std::clamp(f.size, 2, 3276) / 2.0);
        c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
        c.setFontItalic(f.italic);
        c.setFontUnderline(f.underline || f.doubleUnderline);
        c.setFontStrikeOut(f.strike);
        if (f.smallCaps)
            c.setFontCapitalization(QFont::SmallCaps);
        const body::Colour colour = header_.colour(f.colour);
        c.setForeground(QColor(colour.red, colour.green, colour.blue));
        return c;
    }

    bool symbolFont(int number) const
    {
        const body::Font* font = header_.font(number);
        return font && folded(font->face) == "symbol";
    }

    // Green, underlined for a jump and dotted for a popup, unless the target says otherwise; only jumps and
    // popups within this file answer a click.
    void hotspotFormat(QTextCharFormat& c, int index)
    {
        // An index outside the list means the run belongs to no hotspot and keeps its own format.
        if (index < 0 || std::size_t(index) >= model_.hotspots.size())
            return;
        const body::Hotspot& h = model_.hotspots[std::size_t(index)];
        if (h.kind == body::Hotspot::Hidden)
            return;
        const bool popup = h.kind == body::Hotspot::Popup || h.popup;
        // charFormat() has set these from the run; they are cleared so that a hotspot without
        // underline shows none at all.
        c.setFontStrikeOut(false);
        c.setFontUnderline(false);
        if (!h.noUnderline) {
            c.setUnderlineStyle(popup ? QTextCharFormat::DotLine : QTextCharFormat::SingleUnderline);
            c.setUnderlineColor(h.noColour ? c.foreground().color() : hotspotGreen);
        }
        if (!h.noColour)
            c.setForeground(hotspotGreen);
        // Other hotspots, such as macros and jumps to another file, get the look and the tool tip
        // but no anchor.
        if ((h.kind == body::Hotspot::Jump || h.kind == body::Hotspot::Popup) && !h.otherFile && h.closed) {
            c.setAnchor(true);
            c.setAnchorHref("link:" + QString::number(linkIndex(index, popup, h.target)));
        }
        c.setToolTip(fromCp1252(h.kind == body::Hotspot::Macro ? "!" + h.target : h.hidden));
    }

    std::size_t linkIndex(int hotspot, bool popup, const std::string& target)
    {
        // One hotspot can cover several runs, and they must share a link. The size is offered as
        // the index before the entry exists: with two links stored, a new hotspot gets 2 and is
        // pushed there, and its next run finds 2 again without another push.
        auto [at, added] = linkOf_.try_emplace(hotspot, out_.links.size());
        if (added)
            out_.links.push_back({popup ? PreviewLink::Popup : PreviewLink::Jump, target});
        return at->second;
    }

    void run(QTextCursor& at, const body::Run& r)
    {
        if (r.format.hidden || r.kind == body::Run::PageBreak)
            return;
        QTextCharFormat c = charFormat(r.format);
        hotspotFormat(c, r.hotspot);
        switch (r.kind) {
        case body::Run::Text: {
            QString text = fromCp1252(r.text);
            if (symbolFont(r.format.font))
                text.replace(QChar(0xB7), QChar(0x2022)); // the bullet of the symbol font
            at.insertText(text, c);
            break;
        }
        case body::Run::Tab: at.insertText("\t", c); break;
        // A line separator breaks the line inside the block, so the paragraph's indents and
        // spacing are not applied anew.
        case body::Run::LineBreak: at.insertText(QString(QChar::LineSeparator), c); break;
        case body::Run::Picture: picture(at, r, c); break;
        case body::Run::PageBreak: break;
        }
    }

    void picture(QTextCursor& at, const body::Run& r, QTextCharFormat c)
    {
        if (r.picture < 0 || std::size_t(r.picture) >= model_.pictures.size())
            return;
        const body::Picture& p = model_.pictures[std::size_t(r.picture)];
        const QString command = folded(p.command);
        // A command outside these three, or one that names no picture, is shown as text below
        // without a finding.
        const bool known = command == "bmc" || command == "bml" || command == "bmr";
        const QString name = fromCp1252(p.name);
        QImage image;
        if (known && p.named) {
            const QString file = findPictureFile(name, folders_);
            if (file.isEmpty())
                finding(p.at, msg::previewPictureMissing(utf8(name)));
            else if ((image = readPreviewPicture(file)).isNull())
                finding(p.at, msg::previewPictureUnreadable(utf8(name)));
        }
        // Covers every way to end up without an image, including a file that was found but could
        // not be read.
        if (image.isNull()) {
            // What cannot be shown stands as its command, greyed.
            c.setForeground(QColor(128, 128, 128));
            at.insertText("{" + fromCp1252(p.text) + "}", c);
            return;
        }
        // Each picture placed takes a new number, so a picture used twice is stored under two
        // names.
        const QString resource = "picture:" + QString::number(pictureCount_++);
        doc_->addResource(QTextDocument::ImageResource, QUrl(resource), image);
        QTextImageFormat f;
        // Merging the run's format brings the anchor along, so a picture inside a hotspot answers
        // a click like text does.
        f.merge(c);
        f.setName(resource);
        f.setWidth(image.width());
        f.setHeight(image.height());
        if (command == "bml")
            at.insertImage(f, QTextFrameFormat::FloatLeft);
        else if (command == "bmr")
            at.insertImage(f, QTextFrameFormat::FloatRight);
        else
            at.insertImage(f);
    }

public:
    void finding(const body::Position& at, const std::string& text) { findingAt(at.column, text); }

    // Columns count bytes of the stored body after the start that was put before it; the editor shows each
    // line-break mark as a line end.
    void findingAt(std::size_t column, const std::string& text)
    {
        column = column >= storedStart_ ? column - storedStart_ : 0;
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < column && i < stored_.size(); ++i)
            if (stored_[i] == '~') {
                ++line;
                lineStart = i + 1;
            }
        out_.findings << QString::fromStdString(msg::previewFinding(line, column - lineStart + 1, text));
    }

    void setStored(std::string_view stored, std::size_t start)
    {
        // To be called before write(), which reports missing pictures as it goes. Only a view is
        // kept.
        stored_ = stored;
        storedStart_ = start;
    }

private:
    const body::Body& model_;
    const HeaderTables& header_;
    const QStringList& folders_;
    PreviewPage& out_;
    std::size_t& pictureCount_;
    std::string_view stored_;
    std::size_t storedStart_ = 0;
    // From a hotspot's index in this model to its index in the page's links; another model numbers
    // its hotspots anew and needs its own map.
    std::map<int, std::size_t> linkOf_;

    QTextDocument* doc_ = nullptr;
    QTextCursor cursor_;
    QTextCursor cellCursor_;
    // Whether an empty block is waiting on the page, and whether one is waiting in the current
    // cell.
    bool reuseBlock_ = true, reuseCell_ = false;
    int table_ = -1;
    QTextTable* tableObject_ = nullptr;
    // Row and column of the cells in the open table that already hold a paragraph.
    std::set<std::pair<int, int>> filled_;
    QTextTable* box_ = nullptr;
    std::uint8_t boxBorders_ = 0;
};

std::unique_ptr<QTextDocument> newDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    // The document is filled by code, so a history of the inserts would only take memory.
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(6);
    doc->setIndentWidth(24);
    return doc;
}

std::string diagnosticText(const body::Diagnostic& d)
{
    switch (d.kind) {
    case body::Diagnostic::UnknownWord: return msg::unknownControlWord(cp1252ToUtf8(d.word));
    case body::Diagnostic::UnknownSymbol: return msg::unknownControlSymbol(cp1252ToUtf8(d.word));
    case body::Diagnostic::StrayClose: return msg::unmatchedCloseBrace;
    case body::Diagnostic::UnclosedGroup: return msg::unclosedBrace;
    }
    return {};
}

} // namespace

PreviewPage buildPreview(const PreviewTopic& topic, const HeaderTables& header, const QStringList& pictureFolders)
{
    PreviewPage out;
    std::size_t pictures = 0;
    // The font set here precedes the body in what the parser reads, so the positions it gives are
    // later by this length; setStored() is told so below.
    const std::string stored = std::string(bodyStart) + topic.body;
    const body::Body model = body::readBody(stored);

    // The paragraphs that open the topic with "\keepn" stay in the band with the heading.
    std::size_t scrollFrom = 0;
    if (!topic.popup) {
        // The band ends at the first paragraph that lacks the flag or lies in a table: with flags
        // on paragraphs 0, 1 and 3, the band takes 0 and 1, and 3 stays on the page. A popup gets
        // no band and starts the page at 0.
        while (scrollFrom < model.paragraphs.size() && model.paragraphs[scrollFrom].format.keepWithNext &&
               model.paragraphs[scrollFrom].table < 0)
            ++scrollFrom;
        const body::Body heading =
            body::readRtf(std::string(headingStart) + topic.title + std::string(headingEnd), 1, true);
        out.band = newDocument();
        // The title is a model of its own, so it needs its own Builder; the opening paragraphs
        // follow it from the body's model.
        Builder(heading, header, pictureFolders, out, pictures).write(*out.band, 0, heading.paragraphs.size());
        if (scrollFrom > 0) {
            Builder more(model, header, pictureFolders, out, pictures);
            more.setStored(topic.body, bodyStart.size());
            more.write(*out.band, 0, scrollFrom);
        }
    }
    out.page = newDocument();
    Builder page(model, header, pictureFolders, out, pictures);
    page.setStored(topic.body, bodyStart.size());
    page.write(*out.page, scrollFrom, model.paragraphs.size());
    // The diagnostics cover the whole body, band included, and are reported once, after the
    // findings about pictures.
    for (const body::Diagnostic& d : model.diagnostics)
        page.finding(d.at, diagnosticText(d));
    return out;
}

const PreviewLink* linkOfAnchor(const PreviewPage& page, const QString& anchor)
{
    if (!anchor.startsWith("link:"))
        return nullptr;
    bool ok = false;
    // "link:3" gives the fourth link; text that is no number, or a number past the end, gives
    // null. The pointer is into `page` and lasts only as long as its links do.
    const qsizetype index = anchor.mid(5).toLongLong(&ok);
    return ok && index >= 0 && std::size_t(index) < page.links.size() ? &page.links[std::size_t(index)] : nullptr;
}

} // namespace kavrin
