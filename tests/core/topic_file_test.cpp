/*
 * Checks the indented text format a topic tree is stored in: one node per line, its level given by
 * the tabs or blanks in front. Trees are flattened by outline and compared with expected strings,
 * or written out and compared as bytes. The reader cases go through both read and readInPieces, so
 * a file taken whole and one fed to a single TopicFileReader in parts must give the same tree.
 */
#include "support/error_of.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_lines.h"

#include <gtest/gtest.h>

#include <random>

using namespace kavrin;

namespace {

// The tree as an indented outline, one "level:text" per node, for comparing shapes.
std::string outline(const TopicTree& tree)
{
    std::string out;
    // An explicit stack instead of recursion, so a very deep tree cannot use up the call stack.
    // Children go on in reverse because the last one pushed is popped first; nodes then come out
    // in file order, a parent before its subtree and that before the next sibling.
    std::vector<std::pair<const Node*, int>> stack;
    for (auto it = tree.root().children.rbegin(); it != tree.root().children.rend(); ++it)
        stack.emplace_back(it->get(), 0);
    while (!stack.empty()) {
        auto [n, level] = stack.back();
        stack.pop_back();
        out += std::to_string(level) + ":" + n->text + "|";
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.emplace_back(it->get(), level + 1);
    }
    return out;
}

std::string read(std::string_view bytes)
{
    TopicTree tree;
    readTopicFile(bytes, tree);
    return outline(tree);
}

// The same bytes handed over in pieces, each ending just after an LF.
std::string readInPieces(std::string_view bytes)
{
    TopicTree tree;
    // One reader takes all the pieces, because it has to remember the level between calls: a piece
    // with only "\tb" goes below the "a" of an earlier piece, while a fresh reader would take it
    // for an indented first line and make it top-level.
    TopicFileReader reader(tree);
    for (std::size_t start = 0; start < bytes.size();) {
        const auto lf = bytes.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        reader.read(bytes.substr(start, end - start));
        start = end;
    }
    return outline(tree);
}

const char* const workedExample = "Getting Started\r\n"
                                  "\tGettingStarted\r\n"
                                  "\tstart;basics\r\n"
                                  "\tgen\r\n"
                                  "\tGetting Started\r\n"
                                  "\t\\pard Welcome.~Second line.\r\n"
                                  "Note\r\n"
                                  "\tNote\r\n"
                                  "\t\r\n"
                                  "\t\r\n"
                                  "\tNote\r\n"
                                  "\t\\pard A popup.\r\n";

} // namespace

TEST(TopicFile, WorkedExampleIsWrittenByteForByteAndReadBack)
{
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode({"Getting Started", "GettingStarted", "start;basics", "gen",
                                          "Getting Started", "\\pard Welcome.~Second line."}));
    tree.addAtEnd(nullptr, makeTopicNode({"Note", "Note", "", "", "Note", "\\pard A popup."}));
    EXPECT_EQ(writeTopicFile(tree), workedExample);

    TopicTree back;
    readTopicFile(workedExample, back);
    ASSERT_EQ(back.topCount(), 2u);
    EXPECT_EQ(readTopic(*back.root().children[0]), readTopic(*tree.root().children[0]));
    EXPECT_EQ(readTopic(*back.root().children[1]), readTopic(*tree.root().children[1]));
}

TEST(TopicFile, NewTopicAloneIsSixLines)
{
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode(newTopic()));
    const std::string bytes = writeTopicFile(tree);
    EXPECT_EQ(bytes, "name\r\n\t\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard\r\n");
    TopicTree back;
    readTopicFile(bytes, back);
    ASSERT_EQ(back.topCount(), 1u);
    EXPECT_TRUE(isCompleteTopic(back, *back.firstTop()));
    EXPECT_EQ(readTopic(*back.firstTop()), newTopic());
}

TEST(TopicFile, EmptyTreeAndEmptyFile)
{
    TopicTree tree;
    EXPECT_EQ(writeTopicFile(tree), "");
    // The tree is filled first, so the check shows that reading an empty file clears what was
    // there.
    tree.addAtEnd(nullptr, makeTopicNode(newTopic()));
    readTopicFile("", tree);
    EXPECT_TRUE(tree.empty());
}

TEST(TopicFile, ReaderEdgeCases)
{
    // Each leading tab or blank adds one level, so "\t kw" is level 2. The NUL case passes its
    // length of 14, because a string built from the bare literal would stop at the NUL and the
    // junk after it would never reach the reader.
    const struct {
        const char* what;
        std::string bytes;
        std::string outline;
    } cases[] = {
        {"LF line ends", "a\n\tb\nc\n", "0:a|1:b|0:c|"},
        {"CR line ends", "a\r\tb\rc\r", "0:a|1:b|0:c|"},
        {"no line end after the last line", "a\r\n\tb", "0:a|1:b|"},
        {"empty line is an empty top-level node", "a\r\n\r\nb\r\n", "0:a|0:|0:b|"},
        {"blank counts as a level", "a\r\n\tf\r\n\t kw\r\n", "0:a|1:f|2:kw|"},
        {"blanks and tabs mix", "a\r\n\tf\r\n \tb\r\n", "0:a|1:f|2:b|"},
        {"indented first line is top-level", "\t\tfirst\r\n\tchild\r\n", "0:first|1:child|"},
        {"back up several levels", "a\r\n\tb\r\n\t\tc\r\nd\r\n", "0:a|1:b|2:c|0:d|"},
        {"back up to a middle level", "a\r\n\tb\r\n\t\tc\r\n\td\r\n", "0:a|1:b|2:c|1:d|"},
        {"NUL ends the text", std::string("a\r\n\tb\r\n\0junk\r\n", 14), "0:a|1:b|"},
        {"trailing blanks and ~ stay", "a  \r\n\tx~y\r\n", "0:a  |1:x~y|"},
        {"a line of tabs only is an empty node", "a\r\n\t\r\n", "0:a|1:|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.bytes), c.outline) << c.what;
        EXPECT_EQ(readInPieces(c.bytes), c.outline) << c.what << ", read in pieces";
    }
}

namespace {
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace

TEST(TopicFile, LevelErrorStopsAndKeepsWhatWasRead)
{
    // A line may be at most one level below the line before it: after "f" at level 1, a tab and
    // two blanks make level 3 and fail, and "later" is not read. The message is UTF-8, so byte E9
    // becomes C3 A9. The limit of 100 counts characters, not bytes: exactly 100 are quoted whole,
    // and 150 of E9 are cut to 100, which take 200 bytes.
    const struct {
        std::string bytes;
        std::string message;
        std::string kept;
    } cases[] = {
        {"a\r\n\tf\r\n\t  kw\r\nlater\r\n", "Invalid level (3) for item \"kw\"", "0:a|1:f|"},
        {"a\r\n\t\tdeep\r\n", "Invalid level (2) for item \"deep\"", "0:a|"},
        {"a\r\n\tb\r\n\t\t\t\tx y \r\n", "Invalid level (4) for item \"x y \"", "0:a|1:b|"},
        {"a\r\n\t\t\xE9\r\n", "Invalid level (2) for item \"\xC3\xA9\"", "0:a|"},
        // A long item is quoted cut, between characters, with an ellipsis.
        {"a\r\n\t\t" + std::string(100, 'x') + "\r\n",
         "Invalid level (2) for item \"" + std::string(100, 'x') + "\"", "0:a|"},
        {"a\r\n\t\t" + std::string(1 << 20, 'x') + "\r\n",
         "Invalid level (2) for item \"" + std::string(100, 'x') + "\u2026\"", "0:a|"},
        {"a\r\n\t\t" + repeated("\xE9", 150) + "\r\n",
         "Invalid level (2) for item \"" + repeated("\xC3\xA9", 100) + "\u2026\"", "0:a|"},
    };
    for (const auto& c : cases) {
        TopicTree tree;
        EXPECT_EQ(test::errorOf([&] { readTopicFile(c.bytes, tree); }), c.message);
        EXPECT_EQ(outline(tree), c.kept);
    }
}

TEST(TopicFile, AnyCarriableTreeRoundTrips)
{
    std::mt19937 random(20261222);
    // No CR, LF or NUL, which would end a line or the text. There are also none of the digits,
    // colons or bars that outline adds, so two different trees cannot give the same outline.
    const std::string alphabet = "ab ~{}\\\t\x80\xFF";
    auto text = [&] {
        std::string t;
        const int length = static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i)
            t += alphabet[random() % alphabet.size()];
        // Leading blanks and tabs would be read back as levels; those further in are part of the
        // text and stay.
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.erase(0, 1);
        return t;
    };
    for (int round = 0; round < 50; ++round) {
        TopicTree tree;
        std::vector<Node*> nodes;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            // The first node has to be top-level, and the empty check also keeps the modulo below
            // from dividing by zero. Parents are picked among all earlier nodes, so the order of
            // making differs from the order in the file.
            if (nodes.empty() || random() % 3 == 0)
                nodes.push_back(&tree.addAtEnd(nullptr, std::make_unique<Node>(text())));
            else
                nodes.push_back(&nodes[random() % nodes.size()]->addChild(text()));
        }
        const std::string bytes = writeTopicFile(tree);
        TopicTree back;
        readTopicFile(bytes, back);
        ASSERT_EQ(outline(back), outline(tree)) << "round " << round;
        EXPECT_EQ(writeTopicFile(back), bytes);
    }
}

TEST(TopicFile, VeryDeepFileNeitherOverflowsNorLosesNodes)
{
    std::string bytes;
    // Each line has one tab more than the last, so the size grows with the square of the depth:
    // 3000 levels take 4,498,500 tabs, about 4.5 MB.
    const int depth = 3000;
    for (int level = 0; level < depth; ++level)
        bytes += std::string(static_cast<std::size_t>(level), '\t') + "n\r\n";
    TopicTree tree;
    readTopicFile(bytes, tree);
    EXPECT_EQ(writeTopicFile(tree), bytes);
}

TEST(TopicFile, FitsTopicFile)
{
    EXPECT_TRUE(fitsTopicFile(""));
    EXPECT_TRUE(fitsTopicFile("a b\t~"));
    EXPECT_FALSE(fitsTopicFile(" a"));
    EXPECT_FALSE(fitsTopicFile("\ta"));
    EXPECT_FALSE(fitsTopicFile("a\rb"));
    EXPECT_FALSE(fitsTopicFile("a\nb"));
}

// Each field's line is the line of the file that holds its text: nodes below a field, and a topic with
// fewer fields, move every later line.
TEST(TopicFile, TopicsWithTheirLines)
{
    const std::string bytes = "A\r\n\tidA\r\n\t\tstray\r\n\t\t\tdeeper\r\n\tkeysA\r\n\t\r\n\theadA\r\n\tbodyA\r\n"
                              "Short\r\n\tidS\r\n"
                              "B\r\n\tidB\r\n\tkeysB\r\n\tbrowseB\r\n\theadB\r\n\tbodyB\r\n\textra\r\n";
    TopicTree tree;
    readTopicFile(bytes, tree);
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(bytes.substr(from, end - from));
    const std::vector<TopicLines> topics = topicsWithLines(tree);
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ((std::vector<std::size_t>{topics[0].line, topics[1].line, topics[2].line}),
              (std::vector<std::size_t>{1, 9, 11}));
    EXPECT_EQ(topics[1].fields[KeywordsField], 0u);
    EXPECT_EQ(topics[2].next, lines.size() + 1);
    for (const TopicLines& t : topics) {
        EXPECT_EQ(lines[t.line - 1], t.topic->text);
        for (std::size_t k = 0; k < std::min(t.topic->childCount(), topicFieldCount); ++k)
            EXPECT_EQ(lines[t.fields[k] - 1], "\t" + t.topic->children[k]->text) << t.topic->text << k;
    }
}
