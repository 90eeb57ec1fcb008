// The help file's own writer through its API, and the whole file a topic file gives, byte for byte.
#include "hlp/hlp_format.h"
#include "hlp/hlp_writer.h"
#include "support/hlp_reader.h"
#include "support/kitchen_pictures.h"
#include "topics/context_hash.h"
#include "topics/topic_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;
using kavrin::test::readHlp;

namespace {

std::string readData(const std::string& name)
{
    std::ifstream file(std::string(KAVRIN_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

test::HlpFile readBack(HelpFileWriter& writer)
{
    const std::optional<std::string> bytes = writer.finish();
    EXPECT_TRUE(bytes.has_value());
    std::string error;
    const auto file = readHlp(bytes.value_or(""), error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(test::HlpFile{});
}

TEST(HlpFormat, AParagraphLongerThanARecordKeepsItsFormatFontAndHotspotInEveryRecord)
{
    HelpFileWriter writer({"Caption", 0});
    writer.addFaceName("Helv");
    const FontNumber plain = writer.addFont({});
    const FontNumber bold = writer.addFont({1, 24, 3, 0, {0, 0, 255}});
    writer.beginTopic("Long");
    ParagraphFormat format;
    format.leftIndent = 36;
    format.align = ParagraphFormat::Centre;
    writer.beginParagraph(format);
    writer.addText(plain, std::string(2500, 'a'));
    writer.beginHotspot({HotspotTarget::Jump, "target"});
    writer.addText(bold, std::string(4000, 'b') + '\0' + "c");
    writer.endHotspot();
    writer.addText(plain, "tail");
    writer.endParagraph();
    const test::HlpFile file = readBack(writer);

    ASSERT_EQ(file.topics.size(), 1u);
    // One paragraph over several records: only the last ends it.
    const auto& records = file.topics[0].body;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GE(records[0].records, 3u);
    std::string text;
    for (const auto& record : records) {
        EXPECT_EQ(record.bits, 0x0810u);
        EXPECT_EQ(record.fields.at(0x10), 36);
        ASSERT_FALSE(record.runs.empty());
        for (const auto& run : record.runs) {
            EXPECT_NE(run.font, -1) << "a record starts without its font";
            const bool inHotspot = run.text.find_first_not_of("bc") == std::string::npos;
            EXPECT_EQ(run.font, inHotspot ? bold : plain) << run.text.substr(0, 10);
            EXPECT_EQ(run.link, inHotspot ? 0xE3 : 0) << run.text.substr(0, 10);
            if (inHotspot) {
                EXPECT_EQ(run.hash, contextHash("target"));
            }
        }
        text += record.text();
    }
    EXPECT_EQ(text, std::string(2500, 'a') + std::string(4000, 'b') + "c" + "tail"); // the NUL left out
    EXPECT_EQ(file.fonts.at(bold).face, "Helv");
    EXPECT_EQ(file.fonts.at(bold).blue, 255);
}

TEST(HlpFormat, EveryTopicHasAScrollingRecordAndAnAddressOfItsOwn)
{
    HelpFileWriter writer({std::string("Cap\0tion", 8), 0});
    const FontNumber font = writer.addFont({});
    auto paragraph = [&](std::string_view text) {
        writer.beginParagraph({});
        writer.addText(font, text);
        writer.endParagraph();
    };
    writer.beginTopic("Both regions");
    writer.beginNonScrolling();
    paragraph("Head");
    writer.beginScrolling();
    paragraph("Body");
    writer.beginTopic(std::string("No\0 records", 11));
    writer.beginTopic("Heading only");
    writer.beginNonScrolling();
    paragraph("Only a heading");
    writer.beginTopic(std::string(300, 'T'));
    paragraph("Scrolling without a call");
    const test::HlpFile file = readBack(writer);

    EXPECT_EQ(file.title, "Caption");
    ASSERT_EQ(file.topics.size(), 4u);
    EXPECT_EQ(file.topics[0].heading.at(0).text(), "Head");
    EXPECT_EQ(file.topics[0].text(), "Body");
    EXPECT_EQ(file.topics[1].title, "No records");
    EXPECT_EQ(file.topics[3].title, std::string(maxTitleLength, 'T'));
    EXPECT_EQ(file.titles.at(3).second, std::string(maxTitleLength, 'T'));
    EXPECT_EQ(file.topics[2].heading.at(0).text(), "Only a heading");
    EXPECT_TRUE(file.topics[3].heading.empty());
    EXPECT_EQ(file.topics[3].text(), "Scrolling without a call");
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(file.topics[t].topicNum, t);
        ASSERT_FALSE(file.topics[t].body.empty()) << t;
        if (t > 0) {
            EXPECT_LT(file.topics[t - 1].offset, file.topics[t].offset) << t;
        }
        EXPECT_EQ(file.topicAt(file.topics[t].offset), &file.topics[t]);
    }
    EXPECT_EQ(file.contents, file.topics[0].offset);
}

TEST(HlpFormat, ContextsKeywordsAndBrowseLinksNameTheirTopics)
{
    HelpFileWriter writer({"Caption", 0});
    writer.addFont({});
    for (int t = 0; t < 3; ++t)
        writer.beginTopic("T" + std::to_string(t));
    writer.addContext("ab", 1);
    writer.addContext("a-b", 2); // the same hash: the first one stays
    writer.addContext("zzzz_second_topic_name", 2); // a negative hash sorts first
    for (const std::string& keyword : std::vector<std::string>{"beta", "alpha", "Alpha", "", std::string(300, 'k')})
        writer.addKeyword(keyword, 0);
    writer.addKeyword("beta", 2);
    writer.addKeyword("beta", 2);
    writer.linkBrowse(0, 2);
    writer.addStartMacro("BrowseButtons()");
    EXPECT_TRUE(writer.overfullKeywords().empty());
    const test::HlpFile file = readBack(writer);

    ASSERT_EQ(file.context.size(), 2u);
    EXPECT_LT(file.context[0].first, 0);
    EXPECT_EQ(file.topicOfHash(contextHash("ab")), &file.topics[1]);
    EXPECT_EQ(file.topicOfHash(contextHash("zzzz_second_topic_name")), &file.topics[2]);
    std::vector<std::string> keywords;
    for (const auto& [keyword, offsets] : file.keywords)
        keywords.push_back(keyword);
    EXPECT_EQ(keywords, (std::vector<std::string>{"alpha", "beta", std::string(maxTitleLength, 'k')}));
    EXPECT_EQ(file.keywords[1].second, (std::vector<std::uint32_t>{file.topics[0].offset, file.topics[2].offset}));
    EXPECT_EQ(file.topics[0].browseFore, file.topics[2].offset);
    EXPECT_EQ(file.topics[2].browseBack, file.topics[0].offset);
    EXPECT_EQ(file.topics[1].browseFore, 0xFFFFFFFFu);
    EXPECT_EQ(file.config, "BrowseButtons()");
}

// One index entry per keyword however it is cased, in the first spelling, ordered by the upper-cased bytes
// ("_" after the letters, the accented ones after both; the signs D7 and F7 have no case).
TEST(HlpFormat, KeywordsDifferingInCaseAreOneEntry)
{
    HelpFileWriter writer({"Caption", 0});
    writer.addFont({});
    for (int t = 0; t < 3; ++t)
        writer.beginTopic("T" + std::to_string(t));
    const std::vector<std::pair<std::string, TopicNumber>> given = {
        {"Print", 0}, {"print", 1}, {"PRINT", 1}, {"_under", 0}, {"zebra", 2}, {"\xE9migr\xE9", 2},
        {"\xC9MIGR\xC9", 0}, {"\x9A" "a", 1}, {"\x8A" "A", 2}, {"\xFF", 0}, {"\x9F", 1}, {"\xF7", 0}, {"\xD7", 1},
    };
    for (const auto& [keyword, topic] : given)
        writer.addKeyword(keyword, topic);
    const test::HlpFile file = readBack(writer);
    const std::uint32_t t0 = file.topics[0].offset, t1 = file.topics[1].offset, t2 = file.topics[2].offset;
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> expected = {
        {"Print", {t0, t1}}, {"zebra", {t2}}, {"_under", {t0}}, {"\x9A" "a", {t1, t2}}, {"\xFF", {t0, t1}},
        {"\xE9migr\xE9", {t2, t0}}, {"\xD7", {t1}}, {"\xF7", {t0}},
    };
    EXPECT_EQ(file.keywords, expected);
}

// Thousands of keywords given in no order, each a few times in other cases: the index holds each once over
// many pages, in the order of its upper-cased bytes, with its topics in the order given.
// Also with the keywords put in order as they come, in several parts merged (as the index beside the walk does).
TEST(HlpFormat, ManyKeywordsComeOutSortedWithTheirTopics)
{
    for (const bool orderedAsTheyCome : {false, true}) {
        HelpFileWriter writer({"Caption", 0});
        writer.addFont({});
        constexpr TopicNumber topics = 40;
        for (TopicNumber t = 0; t < topics; ++t)
            writer.beginTopic("T" + std::to_string(t));
        std::map<std::string, std::pair<std::string, std::vector<TopicNumber>>> expected; // by the upper case
        for (unsigned n = 0; n < 30000; ++n) {
            const unsigned word = (n * 7919) % 12000; // each word comes back, scattered
            std::string keyword = "word " + std::to_string(word * 31 % 1000) + "x" + std::to_string(word);
            std::string upper = keyword;
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            if (n % 3 == 1)
                keyword = upper;
            const TopicNumber topic = (n * 13) % topics;
            writer.addKeyword(keyword, topic);
            if (orderedAsTheyCome && n % 1000 == 999)
                writer.orderKeywords();
            auto& [spelling, list] = expected[upper];
            if (spelling.empty())
                spelling = keyword;
            if (list.empty() || list.back() != topic)
                list.push_back(topic);
        }
        const test::HlpFile file = readBack(writer);
        ASSERT_EQ(file.keywords.size(), expected.size());
        std::size_t i = 0;
        for (const auto& [upper, entry] : expected) {
            const auto& [spelling, list] = entry;
            std::vector<std::uint32_t> offsets;
            for (const TopicNumber t : list)
                offsets.push_back(file.topics[t].offset);
            EXPECT_EQ(file.keywords[i].first, spelling) << orderedAsTheyCome;
            EXPECT_EQ(file.keywords[i].second, offsets) << spelling;
            ++i;
        }
    }
}

TEST(HlpFormat, AKeywordOfTooManyTopicsNamesTheFirstLeftOut)
{
    HelpFileWriter writer({"Caption", 0});
    writer.addFont({});
    for (TopicNumber t = 0; t < maxKeywordTopics + 2; ++t) {
        writer.beginTopic("T");
        writer.addKeyword("every", t);
        writer.addKeyword(t % 2 ? "Odd" : "even", t);
    }
    const std::vector<OverfullKeyword> overfull = writer.overfullKeywords();
    ASSERT_EQ(overfull.size(), 1u);
    EXPECT_EQ(overfull[0].keyword, "every");
    EXPECT_EQ(overfull[0].firstLeftOut, maxKeywordTopics);
    const test::HlpFile file = readBack(writer);
    ASSERT_EQ(file.keywords.size(), 3u);
    EXPECT_EQ(file.keywords[1].first, "every");
    EXPECT_EQ(file.keywords[1].second.size(), maxKeywordTopics);
    EXPECT_EQ(file.keywords[1].second.back(), file.topics[maxKeywordTopics - 1].offset);
}

// The kitchen sink built as `kavrinc hlp` builds it, its pictures found where they are made.
HelpBuild buildKitchenSink()
{
    TopicTree tree;
    readTopicFile(readData("hlp/kitchen_sink.txt"), tree);
    std::map<std::string, int> asked;
    HelpOptions options{"Guide", 0};
    options.pictureFile = [&asked](const std::string& name) -> std::optional<std::string> {
        ++asked[name];
        const auto pictures = test::kitchenSinkPictures();
        const auto found = pictures.find(name);
        return found == pictures.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    HelpBuild built = compileHelpFile(gatherSourceTopics(tree), readData("hlp/header.rtf"), options);
    for (const auto& [name, times] : asked)
        EXPECT_EQ(times, 1) << name; // each file is read once, however often it is named
    return built;
}

// tests/data/hlp/kitchen_sink.txt plants, topic by topic: every markup command (character formats, unknown
// font and colour numbers, alignment, indents beyond the field's range, spacing, borders, bullets, numbered
// items, jumps, popups, window suffixes, two hotspots side by side, line breaks, tab stops beyond the range,
// three pictures (one with a hotspot), a missing picture, two tables, an unknown word, escapes); a heading
// on a browse topic and one on a popup; a topic of many paragraphs over several blocks; a paragraph, with a
// jump inside, over several records; a jump that ends a few bytes short of a record's end, a line break
// after it; an empty body with empty keywords; a title and a keyword longer than the file holds; a paragraph
// of 80 KB. The golden file is the writer's output as it stood; a deliberate change of the bytes writes a
// new one with KAVRIN_WRITE_GOLDEN=1.
TEST(HlpWriter, TheKitchenSinkTopicFileGivesTheGoldenBytes)
{
    const HelpBuild built = buildKitchenSink();
    ASSERT_TRUE(built.bytes.has_value());
    const std::string& bytes = *built.bytes;
    if (std::getenv("KAVRIN_WRITE_GOLDEN"))
        std::ofstream(std::string(KAVRIN_TEST_DATA) + "/hlp/kitchen_sink.hlp", std::ios::binary) << bytes;
    const std::string golden = readData("hlp/kitchen_sink.hlp");
    ASSERT_FALSE(golden.empty());
    std::size_t at = 0;
    while (at < bytes.size() && at < golden.size() && bytes[at] == golden[at])
        ++at;
    EXPECT_EQ(at, golden.size()) << "first difference at byte " << at << "; sizes " << bytes.size() << " and "
                                 << golden.size();
    EXPECT_EQ(bytes.size(), golden.size());

    std::vector<std::string> notes;
    for (const Note& note : built.notes)
        notes.push_back(std::to_string(note.line) + (note.error ? " error " : " ") + note.message);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "6 The picture \"logo.bmp\" is not in the topic file's folder",
                         "6 unknown control word \"\\zzz\" skipped",
                         "37 title longer than 255 characters: the rest is left out",
                     }));
}

// The kitchen sink read back: its pictures where the commands put them, its tables with their columns,
// cells, formatting and hotspots, its long paragraph whole.
TEST(HlpWriter, TheKitchenSinkReadsBackWithItsPicturesTablesAndLongParagraph)
{
    const HelpBuild built = buildKitchenSink();
    std::string error;
    const auto file = readHlp(built.bytes.value_or(""), error);
    ASSERT_TRUE(file) << error;
    const test::HlpTopic& first = file->topics.at(0);

    // Three pictures, each file once: green in the line, the hotspot picture at the left, yellow at the right.
    ASSERT_EQ(file->pictures.size(), 3u);
    std::vector<const test::HlpRun*> shown;
    for (const test::HlpRun& run : first.body.at(0).runs)
        if (run.picture >= 0)
            shown.push_back(&run);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->placement, 0x86u);
    EXPECT_EQ(shown[1]->placement, 0x87u);
    EXPECT_EQ(shown[2]->placement, 0x88u);
    EXPECT_EQ(shown[1]->pictureKind, 0x22u);
    EXPECT_EQ(shown[1]->pictureHotspots, 1u);
    const test::HlpPicture& spots = file->pictures.at(shown[1]->picture);
    EXPECT_EQ(spots.hotspotTargets, std::vector<std::string>{"second"});
    EXPECT_EQ(file->pictures.at(shown[0]->picture).bits, 24u);
    EXPECT_EQ(file->pictures.at(shown[2]->picture).bits, 4u);
    EXPECT_EQ(first.body.at(0).text(), "Pictures:  in the line,  at the left,  at the right.");

    // Two rows of two columns: 2880 twips a cell less the 108 of the gap, in tenths; the second row keeps the
    // first one's definition.
    std::vector<const test::HlpParagraph*> rows;
    for (const test::HlpParagraph& p : first.body)
        if (p.tableRow)
            rows.push_back(&p);
    ASSERT_EQ(rows.size(), 4u); // and the older table's two rows
    EXPECT_EQ(rows[0]->columns, (std::vector<std::pair<int, int>>{{277, 10}, {277, 10}}));
    ASSERT_EQ(rows[0]->cells.size(), 2u);
    EXPECT_EQ(rows[0]->cells[0].text(), "Left cell");
    const test::HlpRun& left = rows[0]->cells[0].runs.at(0);
    EXPECT_EQ(file->fonts.at(std::size_t(left.font)).attributes, 1);
    EXPECT_EQ(file->fonts.at(std::size_t(left.font)).red, 200);
    EXPECT_EQ(rows[0]->cells[1].text(), "Right cell\nbroken\n\nsecond paragraph");
    EXPECT_EQ(rows[0]->cells[1].runs.at(0).link, 0xE3);
    EXPECT_EQ(file->topicOfHash(rows[0]->cells[1].runs[0].hash)->title, "The second topic");
    ASSERT_EQ(rows[1]->cells.size(), 2u);
    EXPECT_EQ(rows[1]->cells[1].text(), "Last");
    EXPECT_EQ(rows[1]->cells[1].bits & 0x0400, 0x0400u); // right-aligned

    // The 80 KB paragraph: all its text, in the topic the jump of the first body reaches.
    const test::HlpTopic& longest = file->topics.back();
    EXPECT_EQ(longest.title, "A paragraph of 80 KB");
    std::string text;
    for (const test::HlpParagraph& p : longest.body)
        text += p.text();
    EXPECT_GT(text.size(), 81920u);
    EXPECT_TRUE(text.starts_with("Start. bold 0 word1 word2 "));
    EXPECT_TRUE(text.ends_with(" word9199 End."));
    EXPECT_EQ(file->topicOfHash(contextHash("x")), &longest);
}

} // namespace
