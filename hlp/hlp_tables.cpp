// Table rows of the help file: one 0x23 record a row. See hlp/FORMAT.md for the layout.
#include "hlp/hlp_bytes.h"
#include "hlp/hlp_format.h"
#include "hlp/hlp_records.h"

#include <algorithm>

namespace kavrin::hlp {

namespace {

constexpr std::uint8_t linkTable = 0x23;
constexpr unsigned fixedColumns = 1; // column widths as given, not shares of the window
constexpr std::size_t cellReserve = 16;  // an empty cell: its head, paragraph info, 0x82 0xFF and their NULs
constexpr std::size_t cellHeadRoom = 200; // a cell's head with the longest paragraph info

} // namespace

// The bytes the open record holds so far; a table row also counts its columns, its finished cells and room
// for the empty cells that may still close it.
std::size_t HelpFileWriter::pending() const
{
    std::size_t used = commands_.size() + ld2_.size() + string_.size() + hotspots_;
    if (table_)
        used += table_->head.size() + table_->cells.size() + info_.size() + table_->columns.size() * cellReserve;
    return used;
}

void HelpFileWriter::beginTable(std::vector<TableColumn> columns)
{
    if (inParagraph_)
        endParagraph();
    if (columns.size() > maxTableColumns)
        columns.resize(maxTableColumns);
    if (columns.empty())
        columns.push_back({});
    OpenTable table;
    put8(table.head, unsigned(columns.size()));
    put8(table.head, fixedColumns);
    for (TableColumn& column : columns) {
        column.gap = std::clamp(column.gap, 0, 16000);
        column.width = std::clamp(column.width, 0, 16000);
        put16(table.head, unsigned(column.width));
        put16(table.head, unsigned(column.gap));
    }
    table.columns = std::move(columns);
    table_ = std::move(table);
    inParagraph_ = true;
    font_ = -1;
    hotspot_.reset();
}

void HelpFileWriter::beginCell(const ParagraphFormat& format)
{
    if (!table_) {
        beginParagraph(format);
        return;
    }
    if (table_->cell)
        closeCell();
    if (table_->next >= table_->columns.size())
        emitRow();
    const std::size_t column = table_->next;
    if (column > 0 && pending() + cellHeadRoom > recordTextBudget) {
        emitRow();
        for (std::size_t c = 0; c < column; ++c) {
            openCell(c, {});
            closeCell();
        }
    }
    openCell(column, format);
}

void HelpFileWriter::newParagraphInCell()
{
    if (!table_ || !table_->cell)
        return;
    if (hotspot_) {
        command("\x89");
        hotspot_.reset();
    }
    room(2);
    command("\x82");
}

void HelpFileWriter::endCell()
{
    if (table_ && table_->cell)
        closeCell();
}

void HelpFileWriter::endRow()
{
    if (!table_)
        return;
    if (table_->cell)
        closeCell();
    if (table_->next > 0)
        emitRow();
}

void HelpFileWriter::endTable()
{
    if (!table_)
        return;
    endRow();
    table_.reset();
    inParagraph_ = false;
    hotspot_.reset();
    font_ = -1;
}

// A cell's head: its column, three bytes always 0, then its paragraph info; its commands follow.
void HelpFileWriter::openCell(std::size_t column, const ParagraphFormat& format)
{
    table_->cell = column;
    table_->format = format;
    info_.clear();
    put16(info_, unsigned(column));
    put16(info_, 0);
    put8(info_, 0);
    info_ += paragraphInfoBytes(format);
    font_ = -1;
    hotspot_.reset();
}

// 0x82 then 0xFF ends a cell (0x82 alone a paragraph inside it).
void HelpFileWriter::closeCell()
{
    if (hotspot_)
        command("\x89");
    hotspot_.reset();
    command("\x82");
    command("\xFF");
    table_->cells += info_;
    table_->cells += commands_;
    commands_.clear();
    info_.clear();
    table_->next = *table_->cell + 1;
    table_->cell.reset();
}

// The row's record: columns, cells in column order (empty ones for the columns not reached), and a column
// number of -1 after the last.
void HelpFileWriter::emitRow()
{
    for (std::size_t c = table_->next; c < table_->columns.size(); ++c) {
        openCell(c, {});
        closeCell();
    }
    const std::string rest = table_->head + table_->cells + std::string("\xFF\xFF", 2);
    Link link;
    link.type = linkTable;
    link.length = ld2_.size() + hotspots_;
    putCslong(link.bytes, int(rest.size()));
    putCushort(link.bytes, unsigned(link.length));
    link.bytes += rest;
    link.ld1Size = std::uint32_t(link.bytes.size());
    link.bytes += ld2_;
    push(std::move(link));
    ld2_.clear();
    string_.clear();
    table_->cells.clear();
    table_->next = 0;
    hotspots_ = 0;
}

// The open cell goes on in the next row, in its own column, with its hotspot and font given again.
void HelpFileWriter::splitRow()
{
    const std::optional<HotspotTarget> open = hotspot_;
    const std::size_t column = *table_->cell;
    const ParagraphFormat format = table_->format;
    closeCell();
    emitRow();
    for (std::size_t c = 0; c < column; ++c) {
        openCell(c, {});
        closeCell();
    }
    openCell(column, format);
    if (open)
        openHotspot(*open);
}

} // namespace kavrin::hlp
