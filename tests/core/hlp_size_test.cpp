// The help file's size and what the viewer finds in it: blocks filled by what they compress to, long
// paragraphs, map numbers, fonts.
#include "hlp/hlp_format.h"
#include "hlp/hlp_writer.h"
#include "hlp/lz77.h"
#include "hlp/map_file.h"
#include "support/hlp_reader.h"
#include "support/hlp_sources.h"
#include "topics/context_hash.h"
#include "topics/topic_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;

namespace {

const std::string header = "{\\rtf1\\ansi\\deff0\n"
                           "{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f1\\ftech Symbol;}{\\f2\\fnil Odd;}{\\f3\\fswiss Helv;}}\n";

using test::sources;

test::HlpFile readBack(const HelpBuild& built)
{
    EXPECT_TRUE(built.bytes.has_value());
    std::string error;
    const auto file = test::readHlp(built.bytes.value_or(""), error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(test::HlpFile{});
}

test::HlpFile build(const std::vector<Topic>& topics, const HelpOptions& options = {"Guide", 0})
{
    return readBack(compileHelpFile(sources(topics), header, options));
}

std::string words(std::size_t bytes, unsigned seed)
{
    static const char* const list[] = {"help", "topic", "window", "print", "file", "the", "of", "open", "menu"};
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < bytes)
        out += std::string(list[random() % 9]) + std::to_string(random() % 100) + " ";
    return out;
}

std::string noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < bytes)
        out += char('0' + random() % 75); // no markup characters below '0'+75 but '\\', '{', '}'
    std::erase_if(out, [](char c) { return c == '\\' || c == '{' || c == '}'; });
    return out;
}

} // namespace

// Matches of every length the code holds, ending anywhere against the words compared at once, decode to the
// bytes; a stream emptied by `reset` encodes as a new one.
TEST(HlpLz77, MatchesOfEveryLengthDecodeAndAResetStreamStartsAfresh)
{
    const std::string base = noise(64, 5);
    std::string data = base;
    for (std::size_t length = 1; length <= 24; ++length)
        for (std::size_t from : {std::size_t(0), std::size_t(3), std::size_t(40)})
            data += base.substr(from, length) + noise(5, unsigned(length * 100 + from));
    const std::string packed = lz77Compress(data);
    EXPECT_EQ(test::lz77Decompress(packed), data);
    EXPECT_LT(packed.size(), data.size());

    Lz77Stream stream;
    stream.append(words(5000, 9));
    stream.reset();
    stream.append(data);
    EXPECT_EQ(stream.finish(), packed);
}

// Fed in pieces of any size, the stream gives the bytes of the whole, and its bound is never short.
TEST(HlpLz77, AStreamFedInPiecesGivesTheWholeEncoding)
{
    std::mt19937 random(3);
    for (const std::string& data : {words(20000, 1), noise(9000, 2), std::string(7000, 'x'), std::string("ab")}) {
        Lz77Stream stream;
        std::vector<std::size_t> bounds;
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t piece = std::min<std::size_t>(data.size() - at, random() % 60);
            stream.append(std::string_view(data).substr(at, piece));
            at += piece;
            bounds.push_back(stream.sizeBound());
        }
        const std::string packed = stream.finish();
        EXPECT_EQ(packed, lz77Compress(data)) << data.size();
        EXPECT_GE(bounds.back(), packed.size());
        EXPECT_EQ(test::lz77Decompress(packed), data);
    }
}

// A block is measured with guessed pointers and packed by the encoding it was measured with: whatever bytes
// differ from the measured ones, and however the parse ends, the block decodes to its real bytes; where the
// parse was too far off to stay within the limit, the bytes are encoded afresh.
TEST(HlpLz77, ABlockPackedByItsMeasuredParseDecodesToItsRealBytes)
{
    const std::string text = words(12000, 4);
    std::string pointers = text; // a few 4-byte fields set to other values, as the real pointers are
    for (std::size_t at = 7; at + 4 < pointers.size(); at += 997)
        pointers.replace(at, 4, std::string("\x01\x40\x00\x7F", 4));
    std::string longer = text + words(300, 8); // measured with the next record, which did not fit
    Lz77Stream stream;
    stream.append(longer);
    const std::string pastTheEnd = stream.takeParse(text.size());
    const std::string repetitive(6000, 'x');
    const struct {
        const char* what;
        std::string parse, data;
    } cases[] = {
        {"the same bytes", lz77Compress(text), text},
        {"pointers changed", lz77Compress(text), pointers},
        {"a parse reaching past the block", pastTheEnd, text},
        {"a parse cut short", lz77Compress(text).substr(0, 900), text},
        {"the parse of other bytes", lz77Compress(repetitive), noise(6000, 3)},
        {"no parse", "", text},
    };
    for (const auto& c : cases) {
        const std::string packed = lz77Repack(c.parse, c.data);
        EXPECT_EQ(test::lz77Decompress(packed), c.data) << c.what;
    }
    EXPECT_EQ(lz77Repack(cases[0].parse, text), lz77Compress(text)) << "a parse that holds is kept as it is";
    EXPECT_LE(lz77Repack(cases[1].parse, pointers).size(), lz77Compress(text).size() + 13 * 12)
        << "a changed field costs at most its bytes as literals around it";

    // Literals of noise do not fit a repetitive block's limit: it is encoded afresh.
    const std::string noiseParse = lz77Compress(noise(6000, 5));
    const std::string packed = lz77Pack(repetitive, noiseParse, 1000);
    EXPECT_EQ(packed, lz77Compress(repetitive));
    EXPECT_EQ(test::lz77Decompress(packed), repetitive);
    EXPECT_EQ(lz77Pack(text, cases[0].parse, blockDataSize * 3), lz77Compress(text));
}

// Every block holds what fits once compressed; the file is never larger than the same records uncompressed,
// and text that does not compress is written uncompressed.
TEST(HlpWriter, TheFileIsNeverLargerThanUncompressed)
{
    struct Case {
        const char* what;
        std::vector<Topic> topics;
        bool compressed;
    };
    auto many = [](std::size_t count, std::size_t bytes, bool random) {
        std::vector<Topic> topics;
        for (std::size_t t = 0; t < count; ++t)
            topics.push_back({"T" + std::to_string(t), "t" + std::to_string(t), "", "", "",
                              random ? noise(bytes, unsigned(t)) : words(bytes, unsigned(t))});
        return topics;
    };
    const std::vector<Case> cases = {
        {"one short topic", many(1, 20, false), true},
        {"words", many(300, 600, false), true},
        {"one long body of words", many(1, 200000, false), true},
        {"noise in records that fit two to an uncompressed block", many(40, 1900, true), false},
        {"noise in short records, the topic headers compressing", many(200, 100, true), true},
        {"noise, a record to a block either way", many(20, 3500, true), true},
    };
    for (const Case& c : cases) {
        const test::HlpFile file = build(c.topics);
        ASSERT_EQ(file.topics.size(), c.topics.size()) << c.what;
        EXPECT_LE(file.blocks, file.uncompressedBlocks) << c.what;
        EXPECT_EQ(file.flags != 0, c.compressed) << c.what;
        for (std::size_t t = 0; t < c.topics.size(); ++t)
            EXPECT_EQ(file.topicOfHash(contextHash(c.topics[t].id)), &file.topics[t]) << c.what << " " << t;
    }
    const test::HlpFile text = build(many(300, 600, false));
    EXPECT_LE(text.blocks * 5, text.uncompressedBlocks * 2); // words take at most 1 / 2.5 of the blocks
}

// An 80 KB paragraph is one paragraph over many records, its text whole; what follows is a paragraph of its own.
TEST(HlpWriter, AnEightyKilobyteParagraphStaysOneParagraph)
{
    const std::string paragraph = words(80000, 9);
    const test::HlpFile file = build({{"Long", "long", "", "", "", paragraph + "\\par After."}});
    ASSERT_EQ(file.topics.size(), 1u);
    const auto& body = file.topics[0].body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_GE(body[0].records, 27u);
    EXPECT_EQ(body[0].text(), paragraph);
    EXPECT_EQ(body[1].text(), "After.");
    EXPECT_EQ(body[1].records, 1u);
}

TEST(HlpMapFile, LinesGiveIdsAndNumbers)
{
    const MapRead read = readMapFile("// the map\r\n"
                                     "#define IDH_OPEN 100\r\n"
                                     "print 0x2a // F1 in the print dialog\n"
                                     "\n"
                                     "#ifndef MAP_H\n"
                                     "#define MAP_H\n"
                                     "  save\t4294967295\n"
                                     "; a comment\n"
                                     "close\n"
                                     "quit 12 extra\n"
                                     "big 4294967296\n"
                                     "neg -1\n"
                                     "hex 0xZZ\n"
                                     "#define /* nothing */ 5\n"
                                     "last 7 /* note */");
    std::vector<std::tuple<std::string, std::uint32_t, std::size_t>> entries;
    for (const MapEntry& e : read.entries)
        entries.push_back({e.id, e.number, e.line});
    EXPECT_EQ(entries, (std::vector<std::tuple<std::string, std::uint32_t, std::size_t>>{
                           {"IDH_OPEN", 100, 2}, {"print", 42, 3}, {"save", 4294967295u, 7}, {"last", 7, 15}}));
    std::vector<std::size_t> bad;
    for (const Note& note : read.notes) {
        EXPECT_FALSE(note.error);
        bad.push_back(note.line);
    }
    // Line 14 is "#define 5" once its comment is gone: a name for the preprocessor only.
    EXPECT_EQ(bad, (std::vector<std::size_t>{9, 10, 11, 12, 13}));
}

// |CTXOMAP: each number finds its topic by the ID's hash (letter case aside), sorted by number; an ID of no
// topic and a number given twice are warnings on their map lines, the first of a number kept.
TEST(HlpWriter, MapNumbersReachTheirTopics)
{
    HelpOptions options{"Guide", 0};
    options.map = {{"PRINT", 42, 1}, {"open", 7, 2}, {"nosuch", 9, 3}, {"save", 42, 4}, {"save", 0xFFFFFFFFu, 5}};
    const HelpBuild built = compileHelpFile(
        sources({{"Open", "open", "", "", "", "a"}, {"Print", "print", "", "", "", "b"}, {"Save", "save", "", "", "", "c"}}),
        header, options);
    const test::HlpFile file = readBack(built);
    std::vector<std::pair<std::uint32_t, std::string>> map;
    for (const auto& [number, offset] : file.map)
        map.push_back({number, file.topicAt(offset)->title});
    EXPECT_EQ(map, (std::vector<std::pair<std::uint32_t, std::string>>{{7, "Open"}, {42, "Print"}, {0xFFFFFFFFu, "Save"}}));
    ASSERT_EQ(built.mapNotes.size(), 2u);
    EXPECT_EQ(built.mapNotes[0].line, 3u);
    EXPECT_NE(built.mapNotes[0].message.find("\"nosuch\" names no topic"), std::string::npos);
    EXPECT_EQ(built.mapNotes[1].line, 4u);
    EXPECT_NE(built.mapNotes[1].message.find("also given on line 1"), std::string::npos);
    EXPECT_TRUE(built.notes.empty());

    const test::HlpFile none = build({{"Open", "open", "", "", "", "a"}});
    EXPECT_TRUE(none.map.empty());
    EXPECT_EQ(none.files.at("|CTXOMAP"), std::string(2, '\0'));
}

// The viewer knows families 1 to 5: a font of none is decorative with a symbol face, else swiss.
TEST(HlpWriter, FontsOfNoFamilyGetOneTheViewerKnows)
{
    const test::HlpFile file = build({{"T", "t", "", "", "", "a {\\f1 b} {\\f2 c} {\\f3 d}"}});
    std::map<std::string, int> families;
    for (const auto& font : file.fonts)
        families[font.face] = font.family;
    EXPECT_EQ(families, (std::map<std::string, int>{{"Tms Rmn", 2}, {"Symbol", 5}, {"Odd", 3}, {"Helv", 3}}));
}
