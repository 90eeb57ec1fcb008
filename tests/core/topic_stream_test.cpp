#include "topics/topic_file.h"
#include "topics/topic_lines.h"
#include "topics/topic_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using namespace std::literals;

namespace {

// A topic as text, to compare what the stream hands over with what the tree holds.
std::string describe(std::string_view title, std::size_t line, const StreamField (&fields)[topicFieldCount],
                     std::size_t children, std::size_t next)
{
    std::string out = std::to_string(line) + ":" + std::string(title) + " [" + std::to_string(children) + "]";
    for (const StreamField& f : fields)
        if (f.line)
            out += " " + std::to_string(f.line) + (f.hasChildren ? "+" : "") + ":" + std::string(f.text);
    return out + " next " + std::to_string(next);
}

// What readTopicFile and topicsWithLines say of each topic.
std::vector<std::string> fromTree(std::string_view bytes)
{
    TopicTree tree;
    readTopicFile(bytes, tree);
    std::vector<std::string> out;
    for (const TopicLines& t : topicsWithLines(tree)) {
        StreamField fields[topicFieldCount];
        for (std::size_t i = 0; i < std::min(t.topic->childCount(), topicFieldCount); ++i)
            fields[i] = {t.topic->children[i]->text, t.fields[i], t.topic->children[i]->childCount() != 0};
        out.push_back(describe(t.topic->text, t.line, fields, t.topic->childCount(), t.next));
    }
    return out;
}

// The bytes cut into pieces after the LFs at which `cut` says yes.
template <class Cut>
std::vector<std::string> fromStream(std::string_view bytes, Cut cut, std::size_t firstLine = 1)
{
    std::vector<std::string> out;
    const TopicStream::TopicFn take = [&](const StreamTopic& t) {
        out.push_back(describe(t.title, t.line, t.fields, t.childCount, t.next));
    };
    TopicStream stream(firstLine);
    std::size_t start = 0, lfs = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (bytes[at] == '\n' && cut(lfs++)) {
            stream.read(bytes.substr(start, at + 1 - start), take);
            start = at + 1;
        }
    stream.read(bytes.substr(start), take);
    stream.finish(take);
    return out;
}

const std::string files[] = {
    "",
    "Getting Started\r\n\tGettingStarted\r\n\tstart;basics\r\n\tgen\r\n\tGetting Started\r\n\t\\pard Hi.\r\n"
    "Note\r\n\tNote\r\n\t\r\n\t\r\n\t\r\n\tpopup\r\n",
    // missing fields, a field with lines below it, children past the fifth with their own below them
    "short\r\n\tid\r\nnone\r\nfull\r\n\ta\r\n\t\tunder a\r\n\t\t\tdeeper\r\n\tb\r\n\tc\r\n\td\r\n\te\r\n\t\tunder e\r\n"
    "\tsixth\r\n\t\tunder sixth\r\n\t\t\tdeeper\r\n\tseventh\r\nlast",
    // LF only, a lone CR, blanks as levels, an empty title, an indented first line
    "  first\n\tid\n \tkw\r\n\n\tx\rthird\n\t\n",
    // a NUL ends the text in the middle of a line
    "a\r\n\tid\r\n\tk\0ignored\r\nb\r\n"s,
    "a\r\n\tid\r\nb\r\n\t\0\r\n"s,
};

TEST(TopicStream, HandsOverWhatTheTreeHoldsHoweverThePiecesAreCut)
{
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        const std::vector<std::string> expected = fromTree(bytes);
        EXPECT_EQ(fromStream(bytes, [](std::size_t) { return false; }), expected);
        EXPECT_EQ(fromStream(bytes, [](std::size_t) { return true; }), expected); // a line a piece
        for (std::size_t at = 0; at < 20; ++at) // two pieces
            EXPECT_EQ(fromStream(bytes, [at](std::size_t lf) { return lf == at; }), expected);
    }
}

TEST(TopicStream, ATopicOverManyPiecesKeepsItsTexts)
{
    // Each line its own piece: every text must outlive the piece it came in, and the buffers are reused.
    std::string bytes;
    for (int t = 0; t < 3; ++t) {
        bytes += "title " + std::to_string(t) + "\r\n";
        for (int f = 0; f < 7; ++f)
            bytes += "\t" + std::string(1000 + t * 7 + f, char('a' + f)) + "\r\n";
    }
    std::vector<std::string> pieces;
    TopicStream stream;
    std::vector<std::string> got;
    const TopicStream::TopicFn take = [&](const StreamTopic& t) {
        // The pieces are overwritten once read, so a view left pointing into one shows.
        got.push_back(describe(t.title, t.line, t.fields, t.childCount, t.next));
    };
    std::string piece;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start) + 1;
        piece.assign(bytes, start, end - start);
        stream.read(piece, take);
        piece.assign(piece.size(), 'X');
        start = end;
    }
    stream.finish(take);
    EXPECT_EQ(got, fromTree(bytes));
    EXPECT_EQ(stream.lineCount(), 24u);
}

TEST(TopicStream, LinesCountFromTheFirstLineGiven)
{
    const std::string bytes = "a\r\n\tid\r\nb\r\n\tid\r\n\tk\r\n";
    EXPECT_EQ(fromStream(bytes, [](std::size_t) { return false; }, 101),
              (std::vector<std::string>{"101:a [1] 102:id next 103", "103:b [2] 104:id 105:k next 106"}));
}

TEST(TopicStream, LevelErrorNamesItsLineAndHandsOverTheTopicsBefore)
{
    const std::string bytes = "a\r\n\tid\r\nb\r\n\tid\r\n\t\t\tdeep\r\nc\r\n";
    for (const std::size_t first : {1u, 41u}) {
        std::vector<std::string> titles;
        TopicStream stream(first);
        try {
            stream.read(bytes, [&](const StreamTopic& t) { titles.emplace_back(t.title); });
            ADD_FAILURE() << "no level error";
        } catch (const LevelError& error) {
            EXPECT_EQ(error.line(), first + 4);
            EXPECT_EQ(error.message(), "Invalid level (3) for item \"deep\"");
        }
        EXPECT_EQ(titles, std::vector<std::string>{"a"});
    }
}

TEST(TopicStream, NulEndsTheTextAndLaterPiecesAreIgnored)
{
    std::vector<std::string> titles;
    const TopicStream::TopicFn take = [&](const StreamTopic& t) { titles.emplace_back(t.title); };
    TopicStream stream;
    EXPECT_TRUE(stream.read("a\r\n\tid\r\n", take));
    EXPECT_FALSE(stream.read("b\0c\r\n"sv, take));
    EXPECT_FALSE(stream.read("d\r\n", take));
    stream.finish(take);
    EXPECT_EQ(titles, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stream.nulOffset(), 9u);
    EXPECT_EQ(stream.lineCount(), 3u);
}

} // namespace
