#include "body/body.h"
#include "check/topic_check.h"
#include "core/body_cases.h"
#include "platform/messages.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace kavrin;

namespace {

std::string readData(const std::string& name)
{
    std::ifstream file(std::string(KAVRIN_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> fileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(bytes.substr(from, end - from));
    return lines;
}

const CheckOptions withLogo{{"logo.bmp", "faults.txt"}, true};

// The window jumps by node and column, the command line prints the line: they must agree. The planted
// faults are listed in the command-line test of the same file.
TEST(TopicCheck, EachFindingPointsAtTheNodeOfItsLine)
{
    const std::string bytes = readData("check/faults.txt");
    const std::vector<std::string> lines = fileLines(bytes);
    TopicTree tree;
    readTopicFile(bytes, tree);
    const std::vector<Finding> findings = checkTopics(tree, withLogo);
    ASSERT_EQ(findings.size(), 15u);
    for (const Finding& finding : findings) {
        ASSERT_GE(finding.line, 1u);
        ASSERT_LE(finding.line, lines.size());
        const std::string& line = lines[finding.line - 1];
        EXPECT_EQ(finding.node->text, line.substr(line.find_first_not_of('\t') == std::string::npos
                                                      ? line.size()
                                                      : line.find_first_not_of('\t')))
            << finding.line;
    }

    // Where the caret goes in a body: the target's first byte, the open brace, the picture reference.
    const struct {
        std::size_t line;
        const char* kind;
        std::size_t column;
    } bodyFindings[] = {
        {36, "unknown-target", 22}, {36, "unknown-target", 53}, {42, "unbalanced-braces", 6},
        {48, "unbalanced-braces", 10}, {78, "missing-picture", 27},
    };
    for (const auto& row : bodyFindings) {
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.line == row.line && f.kind == row.kind && f.column == row.column;
        });
        EXPECT_NE(found, findings.end()) << row.line << " " << row.kind << " " << row.column;
    }
}

TEST(TopicCheck, WithoutAFolderThePicturesAreNotChecked)
{
    TopicTree tree;
    readTopicFile(readData("check/faults.txt"), tree);
    for (const Finding& finding : checkTopics(tree))
        EXPECT_NE(finding.kind, "missing-picture") << finding.message;
    EXPECT_EQ(checkTopics(tree).size(), checkTopics(tree, withLogo).size() - 1);
}

// Bodies of one topic whose ID is "Start": what the scan makes of links, braces and pictures.
TEST(TopicCheck, BodyScan)
{
    const struct {
        const char* body;
        std::string found; // "kind@column" of each finding, or empty
    } rows[] = {
        {R"({\v  Start })", ""},                    // blanks around the target
        {R"({\v *start}{\v %START>win})", ""},     // look prefixes, letter case and a window suffix
        {R"({\v Other@other.hlp>win})", ""},       // another help file
        {R"({\v !CloseWindow(`main')})", ""},      // a macro
        {R"({\v })", "unknown-target@4"},          // an empty target
        {R"(\\{\v Nope})", "unknown-target@6"},     // an escaped backslash does not escape the brace
        {R"(\{\v Nope\})", ""},                    // escaped braces: no group, no link
        {R"({\v Nope)", "unbalanced-braces@0"},    // an unclosed link is only a brace fault
        {R"(}{)", "unbalanced-braces@0"},          // one brace finding per body, the first
        {R"(\{BMC gone.bmp\})", "missing-picture@0"},
        {R"(\{bmc there.BMP\}\{bmr there.BMP\})", ""},  // found, whatever the letter case
        {R"(\{bmc gone.bmp)", ""},                 // not a picture reference
        {R"(a\{bmx there.bmp\}\{bmc\})", "left-out@1 left-out@18"}, // the help file cannot show these
        {R"(a\cellx2160~\intbl x\cell\row)", ""}, // a table goes into the help file
        {R"(Go {\uldb there\v nowhere} now)", "unknown-target@18"}, // hidden text in the link's own group
        {R"({\uldb a}{\v Start{\b x}})", "unknown-target@13"},      // a target read through its groups
        {R"({\strike a}{\v  %Start>w})", ""},
    };
    for (const auto& row : rows) {
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode({"Title", "Start", "", "", "", row.body}));
        std::string found;
        for (const Finding& finding : checkTopics(tree, {{"there.bmp"}, true}))
            found += (found.empty() ? "" : " ") + finding.kind + "@" + std::to_string(finding.column);
        EXPECT_EQ(found, row.found) << row.body;
    }
}

// A picture that is there but that the help file cannot hold: asked once per file, said where it is named.
TEST(TopicCheck, APictureTheHelpFileCannotHoldIsAWarning)
{
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode({"One", "one", "", "", "", "\\{bmc anim.gif\\} \\{bml ok.bmp\\}"}));
    tree.addAtEnd(nullptr, makeTopicNode({"Two", "two", "", "", "", "x \\{bmr ANIM.GIF\\}"}));
    CheckOptions options{{"anim.gif", "ok.bmp"}, true, true};
    std::vector<std::string> asked;
    options.pictureProblem = [&](const std::string& name) {
        asked.push_back(name);
        return name == "ok.bmp" ? std::string() : "cannot hold " + name;
    };
    std::string found;
    for (const Finding& finding : checkTopics(tree, options))
        found += std::to_string(finding.line) + ":" + std::to_string(finding.column) + " " + finding.kind + " " +
                 finding.message + "; ";
    EXPECT_EQ(found, "6:0 picture-kind cannot hold anim.gif; 12:2 picture-kind cannot hold anim.gif; ");
    EXPECT_EQ(asked, (std::vector<std::string>{"anim.gif", "ok.bmp"}));
}

// The check reads each body of the model's table as the model does: the same link targets at the same
// columns (macros, other help files and unclosed links aside), the same first brace fault.
TEST(TopicCheck, ReadsBodiesAsTheModelDoes)
{
    for (const test::BodyCase& row : test::bodyCases) {
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode({"Title", "Unused", "", "", "", row.body}));
        std::string found, expected;
        for (const Finding& finding : checkTopics(tree))
            if (finding.kind == "unknown-target" || finding.kind == "unbalanced-braces")
                found += finding.kind + "@" + std::to_string(finding.column) + " ";
        const body::Body model = body::readBody(row.body);
        for (const body::Diagnostic& d : model.diagnostics)
            if (d.kind == body::Diagnostic::StrayClose || d.kind == body::Diagnostic::UnclosedGroup) {
                expected += "unbalanced-braces@" + std::to_string(d.at.column) + " ";
                break;
            }
        for (const body::Hotspot& h : model.hotspots)
            if (h.closed && h.kind != body::Hotspot::Macro && !h.otherFile)
                expected += "unknown-target@" + std::to_string(h.targetAt.column) + " ";
        EXPECT_EQ(found, expected) << row.body;
    }
}

// A title, keywords or heading goes raw into the RTF topic file: braces that do not balance and
// backslashes are warned about; a popup topic's heading is not written, so not checked.
TEST(TopicCheck, RtfFields)
{
    const struct {
        Topic topic;
        std::string found; // "kind@line" of each finding
    } rows[] = {
        {{"A}{\\page}B", "A", "", "gen", "A", ""}, "field-braces@1 field-backslash@1"},
        {{"Title {x}", "A", "k;{b", "gen", "A", ""}, "field-braces@3"},
        {{"Title", "A", "C:\\new", "gen", "{\\b Bold}", ""}, "field-backslash@3 field-backslash@5"},
        {{"Title", "A", "", "", "}popup heading{", ""}, ""},
        {{"Plain", "A", "a;b", "gen", "Plain", ""}, ""},
    };
    for (const auto& row : rows) {
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode(row.topic));
        std::string found;
        for (const Finding& finding : checkTopics(tree))
            found += (found.empty() ? "" : " ") + finding.kind + "@" + std::to_string(finding.line);
        EXPECT_EQ(found, row.found) << row.topic.title;
    }
}

TEST(TopicCheck, FormatAndBuildFailure)
{
    Finding error{Finding::Severity::Error, "duplicate-id", nullptr, 14, 0, "It is used"};
    Finding warning{Finding::Severity::Warning, "empty-title", nullptr, 7, 0, "No title"};
    EXPECT_EQ(formatFinding("guide.txt", error), "guide.txt:14: error: It is used");
    EXPECT_EQ(formatFinding("guide.txt", warning), "guide.txt:7: warning: No title");
    EXPECT_EQ(formatFinding("odd\nname.txt", warning), "odd\\nname.txt:7: warning: No title"); // one line
    EXPECT_FALSE(failsBuild({}, true));
    EXPECT_FALSE(failsBuild({warning}));
    EXPECT_TRUE(failsBuild({warning}, true));
    EXPECT_TRUE(failsBuild({warning, error}));
}

TEST(TopicCheck, ShownBodyOffsetCountsEachMarkAsALineEnd)
{
    const struct {
        const char* body;
        std::size_t column;
        std::size_t offset;
    } rows[] = {
        {"abc", 0, 0}, {"a~b", 2, 3}, {"~~x", 2, 4}, {"~~x", 1, 2}, {"a~", 9, 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shownBodyOffset(row.body, row.column), row.offset) << row.body << " " << row.column;
}

} // namespace

// Repeats and hash clashes are found by sorting: each must still name the first ID by line, whatever the
// sorted order of the spellings, and keep its place among the other findings of its line.
TEST(TopicCheck, RepeatsAndClashesNameTheFirstIdByLine)
{
    TopicTree tree;
    const char* ids[] = {"xy", "x-y", "X Y", "XY", "Later"}; // ID lines 2, 8, 14, 20, 26
    for (const char* id : ids)
        tree.addAtEnd(nullptr, makeTopicNode({"T", id, "", "", "H", "\\pard {\\uldb a}{\\v LATER} {\\uldb b}{\\v gone}"}));
    const std::vector<Finding> findings = checkTopics(tree);
    std::vector<std::string> got;
    for (const Finding& f : findings)
        if (f.kind != "unknown-target" || f.line == 6)
            got.push_back(std::to_string(f.line) + " " + f.kind + " " + f.message);
    const std::vector<std::string> expected = {
        "6 unknown-target " + msg::unknownLinkTarget("gone"),
        "8 id-characters " + msg::idCharacters("x-y"),
        "8 hash-clash " + msg::hashClash("x-y", "xy", 2),
        "14 id-characters " + msg::idCharacters("X Y"),
        "14 hash-clash " + msg::hashClash("X Y", "xy", 2),
        "20 duplicate-id " + msg::duplicateId("XY", 2), // a repeat is not a clash as well
    };
    EXPECT_EQ(got, expected);
}
