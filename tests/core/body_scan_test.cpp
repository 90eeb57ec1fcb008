// The check's scan of a body against the body model: the same reader without the paragraphs, so every
// hotspot, picture and diagnostic must come out as readBody gives it, on every body we have.
#include "bench/topic_generator.h"
#include "body/body.h"
#include "core/body_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::body;

namespace {

std::string at(const Position& p) { return std::to_string(p.line) + ":" + std::to_string(p.column); }

// Everything the scan promises, one line a part, so a difference shows where it lies.
std::string facts(const Body& body, bool withModelOnly)
{
    std::ostringstream out;
    for (const Hotspot& h : body.hotspots)
        out << "hotspot " << int(h.kind) << ' ' << h.popup << " [" << h.target << "] " << h.otherFile << " ["
            << h.file << "] [" << h.window << "] [" << h.hidden << "] " << h.noColour << h.noUnderline << ' '
            << at(h.textAt) << ' ' << at(h.targetAt) << " p" << h.paragraph << ' ' << h.closed
            << (withModelOnly ? " [" + h.text + "]" : "") << '\n';
    for (const Picture& p : body.pictures)
        out << "picture " << int(p.placement) << " [" << p.command << "] [" << p.name << "] " << p.named << " ["
            << p.text << "] " << at(p.at) << (withModelOnly ? " h" + std::to_string(p.hotspot) : "") << '\n';
    for (const Diagnostic& d : body.diagnostics)
        out << "diagnostic " << int(d.kind) << " [" << d.word << "] " << at(d.at) << '\n';
    return out.str();
}

void expectSameFacts(std::string_view body)
{
    const Body model = readBody(body, 7);
    const Body scan = scanBody(body, 7);
    EXPECT_EQ(facts(scan, false), facts(model, false)) << "body: " << body;
    // The scan leaves out what only the model needs.
    EXPECT_TRUE(scan.paragraphs.empty() && scan.tables.empty() && scan.footnotes.empty());
    for (const Hotspot& h : scan.hotspots)
        EXPECT_TRUE(h.text.empty());
    for (const Picture& p : scan.pictures)
        EXPECT_EQ(p.hotspot, -1);
}

TEST(BodyScan, AgreesWithTheModelOnTheCaseTable)
{
    for (const test::BodyCase& c : test::bodyCases)
        expectSameFacts(c.body);
}

TEST(BodyScan, AgreesWithTheModelOnGeneratedBodies)
{
    // The benchmark's realistic topic file: every sixth line of a topic is its body.
    const std::string file = bench::generateTopicFile(2000);
    std::size_t bodies = 0;
    for (std::size_t start = 0; start < file.size();) {
        std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos)
            end = file.size();
        const std::string_view line(file.data() + start, end - start);
        if (line.size() > 1 && line[0] == '\t' && line.find('\\') != std::string_view::npos) {
            expectSameFacts(line.substr(1));
            ++bodies;
        }
        start = end + 2;
    }
    EXPECT_GT(bodies, 1000u);
}

TEST(BodyScan, AgreesWithTheModelOnTheFuzzCorpus)
{
    const std::filesystem::path corpus = std::filesystem::path(KAVRIN_TEST_DATA) / "../../fuzz/corpus/body_reader";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        expectSameFacts(bytes.substr(0, bytes.find('\0'))); // the fuzz target's stored-body half
        expectSameFacts(bytes);
        ++files;
    }
    EXPECT_GT(files, 0u);
}

// Bodies put together from the pieces of the reader's rules (the fuzz dictionary's words, link forms,
// pictures, tables, list tokens, unbalanced braces): the cases a hand-made table misses.
TEST(BodyScan, AgreesWithTheModelOnMixedPieces)
{
    static const char* const pieces[] = {
        "{", "}", "\\", "~", "\\S3 ", "\\S5 ", "\\v ", "\\v0 ", "\\uldb ", "\\ul ", "\\ulnone ", "\\strike ",
        "\\plain ", "\\par ", "\\pard ", "\\'e9", "\\'4", "\\{bmc a.bmp\\}", "\\{bml  x y.bmp \\}", "\\{bmr\\}",
        "\\{bmx q\\}", "\\{ewc z\\}", "{\\*\\x ", "\\footnote ", "\\intbl ", "\\cell ", "\\row ", "\\cellx100 ",
        "\\trowd ", "\\tx360 ", "\\tqr ", "\\pict ", "\\page ", "\\line ", "\\tab ", "\t", "@", ">", "!", "%",
        "*", " ", "  ", "word", "T1", "\\b ", "\\b0 ", "\\zzz ", "\\~", "\\_", "\\-", "\\\\", "\\}", "\\{",
        "\r\n", "{\\uldb go}", "{\\v T2}", "{\\ul p\\v !M()}", "\\fonttbl ", "\\colortbl ", "\\red255 ", ";", "\\bullet ", "\\u233 ", "\\fldinst ", "\\v\\uldb ",
    };
    constexpr std::size_t count = std::size(pieces);
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int body = 0; body < 20000; ++body) {
        std::string text;
        const std::size_t length = next() % 24;
        for (std::size_t i = 0; i < length; ++i)
            text += pieces[(next() >> 8) % count];
        expectSameFacts(text);
        if (testing::Test::HasFailure())
            return; // the first difference says enough
    }
}

TEST(BodyScan, KeepsTheFactsOfAHugeBody)
{
    // Past the buffers kept from body to body, and with the next body read in the same buffers after it.
    std::string huge;
    for (int i = 0; i < 40000; ++i)
        huge += "{\\uldb go}{\\v T" + std::to_string(i) + "}~";
    expectSameFacts(huge);
    expectSameFacts("}{\\uldb a}~{\\v B}");
}

} // namespace
