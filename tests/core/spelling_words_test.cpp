// The words the spelling check looks at: what a reader sees of help-compiler RTF, where each stands in the
// source, and the spelling findings of the topic check.
#include "body/body.h"
#include "check/spelling_words.h"
#include "check/topic_check.h"
#include "topics/topic_file.h"

#include <gtest/gtest.h>

#include <set>

using namespace kavrin;

namespace {

std::string joined(const std::vector<SpellingWord>& words)
{
    std::string out;
    for (const SpellingWord& word : words)
        out += (out.empty() ? "" : "|") + word.text;
    return out;
}

// The words of the text readBody shows, split by the same rule.
std::string modelWords(std::string_view storedBody)
{
    const body::Body model = body::readBody(storedBody);
    std::string shown;
    for (const body::Paragraph& paragraph : model.paragraphs) {
        // A run that is hidden or not text becomes a space and so splits a word, while
        // spellingWords joins "hot", hidden text and "spot" into one word. Bodies compared by way
        // of this function must therefore have no hidden text inside a word.
        for (const body::Run& run : paragraph.runs)
            shown += run.kind == body::Run::Text && !run.format.hidden ? run.text : std::string(" ");
        shown += ' ';
    }
    std::string out, word;
    bool digit = false;
    auto end = [&] {
        // Apostrophes count inside a word but not at its end: "quoted'" gives "quoted", while
        // "don't" stays whole.
        while (!word.empty() && (word.back() == '\'' || word.back() == '\x92'))
            word.pop_back();
        // One digit anywhere drops the whole word, as with "Win32".
        if (!word.empty() && !digit)
            out += (out.empty() ? "" : "|") + word;
        word.clear();
        digit = false;
    };
    for (const char c : shown) {
        // Where char is signed, the byte 0x92 would be negative and never equal the 0x92 it is
        // compared with below.
        const auto b = static_cast<unsigned char>(c);
        const bool isDigit = b >= '0' && b <= '9';
        // An apostrophe cannot begin a word, so an opening quotation mark is left out.
        if (isCp1252Letter(b) || isDigit || ((b == '\'' || b == 0x92) && !word.empty())) {
            word += c;
            digit = digit || isDigit;
        } else {
            end();
        }
    }
    end();
    return out;
}

} // namespace

TEST(SpellingWords, WhatAReaderSeesAndWhereItStands)
{
    const struct {
        const char* rtf;
        const char* words;
        // Byte offsets, the end one past the last byte, with any markup inside the word included.
        // "He{\i ll}o" shows five letters but runs from 0 to 10, and in "caf\'e9" the last letter
        // takes four source bytes, which puts the end at 7.
        std::size_t firstBegin, firstEnd; // of the first word in the source
    } cases[] = {
        {"Teh quick", "Teh|quick", 0, 3},
        {"\\b bold\\b0  text", "bold|text", 3, 7},
        {"\\fs20 \\f1 \\cf2 plain", "plain", 15, 20},
        {"{\\uldb Jump here}{\\v TOPIC_ID}", "Jump|here", 7, 11},
        {"{\\ul pop}{\\v %*Target@other.hlp>win} after", "pop|after", 5, 8},
        {"{\\uldb text\\v Target} more", "text|more", 7, 11},
        {"{\\ul hot}{\\v Target}spot", "hotspot", 5, 24}, // hidden text splits no word a reader sees
        {"\\{bmc picture.bmp\\} word", "word", 20, 24},
        {"{\\*\\bkmkstart mark}visible", "visible", 19, 26},
        {"{\\footnote hidden}shown", "shown", 18, 23},
        {"\\v hidden\\v0 shown", "shown", 13, 18},
        {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Result}}", "Result", 41, 47},
        {"He{\\i ll}o", "Hello", 0, 10},
        {"caf\\'e9 bar", "caf\xe9|bar", 0, 7},
        {"don't 'quoted'", "don't|quoted", 0, 5},
        {"it\\rquote s", "it\x92s", 0, 11},
        {"Win32 3rd abc", "abc", 10, 13},
        {"line~next", "line|next", 0, 4},
        {"a\\par b\\tab c\\line d", "a|b|c|d", 0, 1},
        {"back\\\\slash and\\~space", "back|slash|and|space", 0, 4},
        {"co\\-operate", "cooperate", 0, 11},
        {"{\\b x} {\\v", "x", 4, 5},
        {"", "", 0, 0},
    };
    for (const auto& row : cases) {
        const std::vector<SpellingWord> words = spellingWords(row.rtf);
        EXPECT_EQ(joined(words), row.words) << row.rtf;
        // A row without words has no first word to place, so its 0, 0 is not compared.
        if (!words.empty()) {
            EXPECT_EQ(words.front().begin, row.firstBegin) << row.rtf;
            EXPECT_EQ(words.front().end, row.firstEnd) << row.rtf;
        }
    }
}

TEST(SpellingWords, AgreesWithTheBodyModel)
{
    for (const char* body : {
             "Plain words, and more~Next line here",
             "\\b Bold\\b0  and {\\i italic} text",
             "See {\\uldb the topic}{\\v Other_Topic} and {\\ul a popup}{\\v Pop>win} now",
             "\\{bmc logo.bmp\\} Caption \\{bml side.bmp\\}text",
             "\\pard\\qc\\fs28 Centred title\\par\\pard Body",
             "caf\\'e9 na\\'efve r\\'e9sum\\'e9",
             "{\\*\\ignored group} seen",
         })
        EXPECT_EQ(joined(spellingWords(body)), modelWords(body)) << body;
}

// The editor scans line by line: a group or picture open at a line's end goes on in the next.
TEST(SpellingWords, TheStateCarriesOverLines)
{
    // Each call starts from the state the one before left and updates it. The first line ends
    // inside the hidden group, so "StillHidden" is skipped up to the brace that closes it, after
    // which the state equals a fresh one.
    SpellingScan state;
    EXPECT_EQ(joined(spellingWords("seen {\\v HiddenStart", state)), "seen");
    EXPECT_EQ(joined(spellingWords("StillHidden} shown", state)), "shown");
    EXPECT_EQ(state, SpellingScan{});
    EXPECT_EQ(joined(spellingWords("\\{bmc part", state)), "");
    EXPECT_TRUE(state.inPicture);
    EXPECT_EQ(joined(spellingWords("name.bmp\\} free", state)), "free");

    // A packed state must not be negative, since -1 is taken for a line without one. Both numbers
    // are tried at 4095 together to show that neither spills into the other or into the sign.
    for (const SpellingScan s : {SpellingScan{}, SpellingScan{3, 1, true}, SpellingScan{4095, 4095, false},
                                 SpellingScan{0, 0, false}}) {
        EXPECT_GE(s.packed(), 0);
        EXPECT_EQ(SpellingScan::unpacked(s.packed()), s);
    }
    EXPECT_EQ(SpellingScan::unpacked(-1), SpellingScan{}); // a line never scanned
}

TEST(SpellingWords, TheTopicCheckWarnsOfEachMisspeltWordOfTitlesAndBodies)
{
    const std::string file = "Teh Title\r\n\tT1\r\n\t\r\n\tgen\r\n\tTeh Title\r\n"
                             "\tGood wrod, {\\uldb wrod}{\\v Teh} text\r\n";
    TopicTree tree;
    readTopicFile(file, tree);
    const std::set<std::string> unknown = {"Teh", "wrod"};
    CheckOptions options;
    options.misspelt = [&](const std::string& word) { return unknown.count(word) != 0; };
    std::vector<std::string> seen;
    // The link target "Teh" is no topic's ID, which is a finding of another kind, so the others
    // are passed over.
    for (const Finding& finding : checkTopics(tree, options))
        if (finding.kind == "spelling") {
            EXPECT_EQ(finding.severity, Finding::Severity::Warning);
            seen.push_back(formatFinding("t.txt", finding) + " @" + std::to_string(finding.column));
        }
    // The title's words, then the body's (not the link target "Teh", nor the heading).
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "t.txt:1: warning: The word \"Teh\" is not in the spelling dictionary @0",
                        "t.txt:6: warning: The word \"wrod\" is not in the spelling dictionary @5",
                        "t.txt:6: warning: The word \"wrod\" is not in the spelling dictionary @18",
                    }));
    // With no misspelt function given, the check reports no spelling at all.
    for (const Finding& finding : checkTopics(tree))
        EXPECT_NE(finding.kind, "spelling");
}
