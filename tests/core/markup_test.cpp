// The markup texts and the table command's pure part: integer answers, the skeleton and its bounds.
#include "markup/markup_text.h"
#include "markup/table_skeleton.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kavrin;

TEST(MarkupText, TemplatesTakeTheSlotAndTheNumberOnlyWhereTheyStand)
{
    // The mark picks the template, and a slot or number the template has no place for is dropped,
    // as "ignored" is for FontFace and Box. The font size goes through fontSizeNumber first: RTF
    // counts sizes in half points, so \fs36 is 18 points.
    const struct {
        Mark mark;
        std::string slot;
        long long number;
        std::string text;
    } cases[] = {
        {Mark::Bold, "a\r\nb", 0, "{\\b a\r\nb}"},          // a selection over lines is wrapped unchanged
        {Mark::Numbered, "step", 12, "{\\S5 12.\\tab step}"},
        {Mark::Numbered, "", INT_MIN, "{\\S5 -2147483648.\\tab }"},
        {Mark::FontFace, "ignored", 10, "\\f10"},            // the selection is replaced, not wrapped
        {Mark::FontSize, "", fontSizeNumber(4), "\\fs36 "},
        {Mark::Box, "ignored", 7, "\\box \\pard"},
        {Mark::PictureRight, "my logo.bmp", 0, "\\{bmr my logo.bmp\\}"},
        {Mark::Italic, "50%s and %n", 3, "{\\i 50%s and %n}"}, // the slot is not a template itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildMarkup(c.mark, c.slot, c.number).text, c.text) << c.text;
}

TEST(TableAnswers, ReadAsThirtyTwoBitIntegers)
{
    // An optional sign comes first, then an optional hex prefix, then at least one digit: "-$10"
    // is -16, while "$" and "0x" alone fail. Blanks may lead but not follow, and a tab is no blank
    // here. The range check has to know the sign, since 2147483648 is valid only as a negative
    // number, and hex gets no wraparound: "$80000000" fails instead of becoming INT_MIN.
    const struct {
        std::string text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {" 12", 12},        {"12 ", std::nullopt}, {"0012", 12},
        {"-3", -3},         {"+7", 7},             {"+-1", std::nullopt},
        {"$1F", 31},        {"0x1f", 31},          {"0X1F", 31},
        {"x1F", 31},        {"X1f", 31},           {"-$10", -16},
        {"$", std::nullopt}, {"0x", std::nullopt},  {"$1G", std::nullopt},
        {"2147483647", INT_MAX},     {"2147483648", std::nullopt},
        {"-2147483648", INT_MIN},    {"-2147483649", std::nullopt},
        {"$7FFFFFFF", INT_MAX},      {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt},    {"\t12", std::nullopt},
        {"1e3", std::nullopt}, {"3.0", std::nullopt}, {"- 3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(TableSkeleton, TwoByTwoAsTheAuthorSeesIt)
{
    // The cell edges are written once, ahead of the rows, and share out 4320 twips, which is 3
    // inches: two columns end at 2160 and 4320. The closing \pard follows the last \row only.
    EXPECT_EQ(tableSkeleton(2, 2), "\\cellx2160\\cellx4320\r\n"
                                   "\\intbl\r\n"
                                   "R1C1 \\cell\r\n"
                                   "R1C2 \\cell \\row\r\n"
                                   "\\intbl\r\n"
                                   "R2C1 \\cell\r\n"
                                   "R2C2 \\cell \\row \\pard\r\n");
}

TEST(TableSkeleton, ColumnEdgesAndCountsAtTheirBounds)
{
    // The width is divided before it is multiplied: 4320 / 7 is 617, so the last edge is 7 * 617 =
    // 4319 and not 4320.
    EXPECT_EQ(tableSkeleton(7, 1), "\\cellx617\\cellx1234\\cellx1851\\cellx2468\\cellx3085\\cellx3702\\cellx4319"
                                   "\r\n\\intbl\r\nR1C1 \\cell\r\nR1C2 \\cell\r\nR1C3 \\cell\r\nR1C4 \\cell"
                                   "\r\nR1C5 \\cell\r\nR1C6 \\cell\r\nR1C7 \\cell \\row \\pard\r\n");
    const std::string wide = tableSkeleton(4321, 1);
    EXPECT_EQ(wide.substr(0, 14), "\\cellx0\\cellx0");
    EXPECT_EQ(wide.find("\\cellx1"), std::string::npos) << "more columns than twips: every edge is 0";
    EXPECT_NE(wide.find("\r\nR1C4321 \\cell \\row \\pard\r\n"), std::string::npos);

    EXPECT_EQ(tableSkeleton(-2, 2), "\r\n\\intbl \\row\r\n\\intbl \\row \\pard\r\n") << "rows without cells";
    // Without rows the edges and the closing \pard are still written, and a negative row count
    // acts like 0.
    EXPECT_EQ(tableSkeleton(3, 0), "\\cellx1440\\cellx2880\\cellx4320 \\pard\r\n");
    EXPECT_EQ(tableSkeleton(3, -5), "\\cellx1440\\cellx2880\\cellx4320 \\pard\r\n");
}

TEST(TableSkeleton, SizeIsKnownBeforeItIsBuilt)
{
    // The size depends on how many digits the labels and edges have, so the counts step over 9 to
    // 10 and reach 100000. With 4320 columns the edges are 1 twip apart, with 4321 they are all 0.
    const std::pair<std::int32_t, std::int32_t> counts[] = {
        {1, 1}, {2, 2}, {3, 3}, {7, 12}, {9, 10}, {10, 9}, {11, 101}, {4320, 2}, {4321, 3}, {-4, 17}, {5, -1},
        {-1, -1}, {1, 100000}, {100000, 1},
    };
    for (const auto& [columns, rows] : counts)
        EXPECT_EQ(tableSkeletonSize(columns, rows), tableSkeleton(columns, rows).size()) << columns << "x" << rows;
    // Only the size is asked for, as such a table could not be built. Its cells number about 4.6 *
    // 10^18, and times the bytes of a cell that no longer fits in 64 bits.
    EXPECT_GT(tableSkeletonSize(INT_MAX, INT_MAX), maxTableBytes) << "no overflow into a small size";
}

TEST(TableSkeleton, AbsurdSizesAndZeroColumnsDoNotFit)
{
    // One row of 100000 cells passes and 100001 does not; 317 * 316 is 100172, just over. Tables
    // without cells can still be too long: -1 columns with INT_MAX rows for the row text, 600000
    // columns with -1 rows for the edges. Zero columns are refused even when small, as there is
    // nothing to divide the width by.
    const struct {
        std::int32_t columns, rows;
        bool fits;
    } cases[] = {
        {3, 3, true},          {0, 3, false},           {0, 0, false},         {100000, 1, true},
        {1, 100000, true},     {100001, 1, false},      {317, 316, false},     {30000, 30000, false},
        {-5, 1000, true},      {-1, INT_MAX, false},    {INT_MAX, 0, false},   {INT_MAX, INT_MAX, false},
        {INT_MIN, 1, true},    {600000, -1, false},     {4, -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableFits(c.columns, c.rows), c.fits) << c.columns << "x" << c.rows;
}
