// Tables in the help file: one 0x23 record a row, cells with their own paragraph info, read back as a
// viewer reads them.
#include "hlp/hlp_format.h"
#include "support/hlp_read_back.h"
#include "support/test_pictures.h"
#include "topics/context_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;
using kavrin::test::readBack;

namespace {

std::vector<std::string> cellTexts(const test::HlpParagraph& row)
{
    std::vector<std::string> out;
    for (const test::HlpParagraph& cell : row.cells)
        out.push_back(cell.text());
    return out;
}

TEST(HlpTables, RowsKeepTheirColumnsCellsFormattingAndHotspots)
{
    HelpFileWriter writer({"Tables", 0});
    const FontNumber plain = writer.addFont({});
    const FontNumber bold = writer.addFont({1, 24, 3, 0, {}});
    const auto dot = [](int, int) { return 0u; };
    ASSERT_TRUE(writer.addPictureFile(test::makeBmp(2, 2, 1, {0, 0xFFFFFF}, dot)).number);
    writer.beginTopic("One");
    writer.beginParagraph({});
    writer.addText(plain, "Before.");
    writer.beginTable({{1000, 100}, {2000, 100}, {500, 0}});
    ParagraphFormat centred;
    centred.align = ParagraphFormat::Centre;
    writer.beginCell(centred);
    writer.addText(bold, "Head");
    writer.beginCell({}); // ends the cell before it
    writer.beginHotspot({HotspotTarget::Jump, "second"});
    writer.addText(plain, "jump");
    writer.endCell(); // ends the hotspot with the cell
    writer.beginCell({});
    writer.addPicture(0, PictureAlign::Character);
    writer.endRow();
    writer.beginCell({});
    writer.addText(plain, "one");
    writer.addLineBreak();
    writer.addText(plain, "two");
    writer.newParagraphInCell();
    writer.addText(plain, "three");
    writer.endRow(); // the columns it did not reach get empty cells
    writer.addText(plain, "a"); // text between rows opens the next cell
    for (const char* text : {"b", "c", "d"}) {
        writer.beginCell({});
        writer.addText(plain, text); // past the last column: the next row
    }
    writer.endTable();
    writer.beginParagraph({});
    writer.addText(plain, "After.");
    writer.endParagraph();
    writer.beginTopic("Two");
    writer.addContext("second", 1);
    writer.beginParagraph({});
    writer.addText(plain, "Target.");
    writer.endParagraph();
    const test::HlpFile file = readBack(writer);

    const auto& body = file.topics.at(0).body;
    ASSERT_EQ(body.size(), 6u);
    EXPECT_EQ(body[0].text(), "Before.");
    EXPECT_FALSE(body[0].tableRow);
    for (std::size_t r = 1; r <= 4; ++r) {
        EXPECT_TRUE(body[r].tableRow);
        EXPECT_EQ(body[r].tableKind, 1u);
        EXPECT_EQ(body[r].columns, (std::vector<std::pair<int, int>>{{1000, 100}, {2000, 100}, {500, 0}}));
        ASSERT_EQ(body[r].cells.size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(body[r].cells[std::size_t(c)].column, c);
    }
    EXPECT_EQ(cellTexts(body[1]), (std::vector<std::string>{"Head", "jump", ""}));
    EXPECT_EQ(cellTexts(body[2]), (std::vector<std::string>{"one\ntwo\n\nthree", "", ""}));
    EXPECT_EQ(cellTexts(body[3]), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cellTexts(body[4]), (std::vector<std::string>{"d", "", ""}));
    EXPECT_EQ(body[5].text(), "After.");

    const test::HlpParagraph& head = body[1].cells[0];
    EXPECT_EQ(head.bits & 0x0800u, 0x0800u);
    EXPECT_EQ(head.runs.at(0).font, int(bold));
    const test::HlpParagraph& jump = body[1].cells[1];
    EXPECT_EQ(jump.runs.at(0).link, 0xE3);
    EXPECT_EQ(jump.runs.at(0).hash, contextHash("second"));
    EXPECT_EQ(jump.runs.at(0).font, int(plain));
    EXPECT_EQ(body[1].cells[2].runs.at(0).picture, 0);
    EXPECT_EQ(body[1].cells[2].bits & 0x0800u, 0u);
    // The rows count in topic offsets as text records do.
    ASSERT_EQ(file.context.size(), 1u);
    EXPECT_EQ(file.context[0].second, file.topics.at(1).offset);
    EXPECT_EQ(file.topicOfHash(contextHash("second")), &file.topics.at(1));
}

// A row longer than a record goes on in further rows, in the same column, with its hotspot reopened.
TEST(HlpTables, ACellLongerThanARecordGoesOnInTheNextRowAndLosesNothing)
{
    HelpFileWriter writer({"Tables", 0});
    const FontNumber plain = writer.addFont({});
    writer.beginTopic("One");
    writer.beginTable({{1000, 0}, {1000, 0}});
    writer.beginCell({});
    writer.addText(plain, "left");
    writer.beginCell({});
    writer.beginHotspot({HotspotTarget::Popup, "defn"});
    std::string text;
    for (int i = 0; text.size() < 10000; ++i)
        text += "word" + std::to_string(i) + " ";
    writer.addText(plain, text);
    writer.endTable();
    writer.beginTopic("Two");
    writer.addContext("two", 1);
    const test::HlpFile file = readBack(writer);

    const auto& rows = file.topics.at(0).body;
    ASSERT_GE(rows.size(), 4u);
    std::string joined;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(rows[r].tableRow);
        ASSERT_EQ(rows[r].cells.size(), 2u);
        EXPECT_EQ(rows[r].cells[0].text(), r == 0 ? "left" : "");
        for (const test::HlpRun& run : rows[r].cells[1].runs) {
            EXPECT_EQ(run.link, 0xE2);
            EXPECT_EQ(run.font, int(plain));
        }
        joined += rows[r].cells[1].text();
    }
    EXPECT_EQ(joined, text);
    EXPECT_GE(file.blocks, 2u); // the rows run over a block
    EXPECT_EQ(file.topicOfHash(contextHash("two")), &file.topics.at(1));
}

// Whatever begins next ends the table with its cells' text kept; odd column lists are made sound.
TEST(HlpTables, WhatBeginsNextEndsTheTableAndOddColumnListsAreMadeSound)
{
    HelpFileWriter writer({"Tables", 0});
    const FontNumber plain = writer.addFont({});
    writer.beginTopic("One");
    writer.beginNonScrolling();
    writer.beginTable({});
    writer.beginCell({});
    writer.addText(plain, "only");
    writer.beginScrolling(); // a region that begins ends it
    writer.beginTable(std::vector<TableColumn>(80, {100, -5}));
    writer.beginCell({});
    writer.addText(plain, "wide");
    writer.beginTopic("Two"); // so does a topic
    writer.beginTable({{50, 0}});
    writer.beginCell({});
    writer.addText(plain, "last");
    const test::HlpFile file = readBack(writer); // and the end of the file

    const auto& one = file.topics.at(0);
    ASSERT_EQ(one.heading.size(), 1u);
    EXPECT_EQ(one.heading[0].columns, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(cellTexts(one.heading[0]), std::vector<std::string>{"only"});
    ASSERT_EQ(one.body.size(), 1u);
    EXPECT_EQ(one.body[0].columns.size(), maxTableColumns);
    EXPECT_EQ(one.body[0].columns[0], (std::pair<int, int>{100, 0}));
    EXPECT_EQ(one.body[0].cells.size(), maxTableColumns);
    EXPECT_EQ(one.body[0].cells[0].text(), "wide");
    EXPECT_EQ(cellTexts(file.topics.at(1).body.at(0)), std::vector<std::string>{"last"});
}

} // namespace
