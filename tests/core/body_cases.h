#pragma once
// Stored bodies and what the body model must make of them. The model's test checks every column; the topic
// check and the help file writer are tested against the same bodies, so the three read links alike.
// Columns are bytes of the stored body.

namespace kavrin::test {

struct BodyCase {
    const char* body;
    const char* shown;       // paragraphs joined by "|"; "\t" a tab, "\n" a line break, "[N]" picture N
    const char* links;       // each hotspot: kind "visible text" target, suffixes, @column of the target
    const char* parts;       // pictures, tables and their cells, list items
    const char* diagnostics; // unknown words and symbols, braces that do not balance
};

inline constexpr BodyCase bodyCases[] = {
    // Links in every form the help compiler takes.
    {R"(Go {\uldb there}{\v nowhere} now)", "Go there now", R"(jump "there" nowhere @20)", "", ""},
    {R"(\pard Go {\uldb there\v nowhere} now)", "Go there now", R"(jump "there" nowhere @24)", "", ""},
    {R"({\ul word}{\v defn>win})", "word", R"(popup "word" defn>win @14)", "", ""},
    {R"({\strike x}{\v T})", "x", R"(jump "x" T @15)", "", ""},
    {R"({\uldb a\v T\v0 b})", "ab", R"(jump "a" T @11)", "", ""},
    {R"(\uldb text\uldb0{\v ID})", "text", R"(jump "text" ID @20)", "", ""},
    {R"({\uldb text}\v ID\v0  more)", "text more", R"(jump "text" ID @15)", "", ""},
    {R"({\uldb {\b bold} text}{\v T})", "bold text", R"(jump "bold text" T @26)", "", ""},
    {R"({\uldb a}{\v T{\b x}>w})", "a", R"(jump "a" Tx>w @13)", "", ""},
    {R"({\uldb i}{\v Index@other.hlp>win})", "i", R"(jump "i" Index@other.hlp>win @13)", "", ""},
    {R"({\uldb close}{\v !Exit()})", "close", R"(macro "close" Exit() @17)", "", ""},
    {R"({\ul p}{\v  *start })", "p", R"(popup "p" start * @13)", "", ""},
    {R"({\uldb a}{\v })", "a", R"(jump "a"  @13)", "", ""},
    // Hidden text after nothing that could be a hotspot: a target with no visible text.
    {R"({\v Bare})", "", R"(hidden "" Bare @4)", "", ""},
    {R"(\\{\v Nope})", "\\", R"(hidden "" Nope @6)", "", ""},
    {R"({\uldb a}~{\v T})", "a", R"(hidden "" T @14)", "", ""},
    {R"({\uldb there}{\v A}{\v B})", "there", R"(jump "there" A @17; hidden "" B @23)", "", ""},
    {R"({\v Nope)", "", R"(hidden "" Nope @4 unclosed)", "", "unclosed { @0"},
    // Pictures: the three placements, another letter case, a picture as a hotspot.
    {R"(a\{bmc logo.bmp\}b \{BML x y.bmp\}\{bmr c.bmp\})", "a[0]b [1][2]", "",
     R"(character bmc "logo.bmp" @1; left BML "x y.bmp" @19; right bmr "c.bmp" @34)", ""},
    {R"({\uldb \{bmc b.bmp\}}{\v T})", "[0]", R"(jump "" T @25)", R"(character bmc "b.bmp" hotspot 0 @7)", ""},
    {R"(\{bmc~pic.bmp\})", "[0]", "", "character bmc @0", ""},
    // Not pictures: another command, no "\}", a group's brace before it.
    {R"(\{ewc x\} \{bmc gone.bmp)", "{ewc x} {bmc gone.bmp", "", "", ""},
    {R"(\{bmc a{b\})", "{bmc ab}", "", "", "unclosed { @7"},
    // Tables: the skeleton the Table command inserts, and one row written by hand.
    {R"(a\cellx2160\cellx4320~\intbl~R1C1 \cell~R1C2 \cell \row \pard~b)", "a||R1C1 ||R1C2 ||b", "",
     "table [2160,4320]x2 @1; cell 1=0.0.0; cell 2=0.0.0; cell 3=0.0.1; cell 4=0.0.1", ""},
    {R"(\trowd\cellx1000\cellx2000\intbl A\cell B\cell\row\pard after)", "A|B|after", "",
     "table [1000,2000]x2 @0; cell 0=0.0.0; cell 1=0.0.1", ""},
    // List items, and columns counted in the stored body across line-break marks and list tokens.
    {R"(\pard one~\S3 point~\S5 1.\tab {\uldb step}{\v T})", "one|\xB7\\tpoint|\\t 1.\\tstep",
     R"(jump "step" T @47)", "bullet 1; number 2", ""},
    // Breaks, tabs and escapes.
    {"a\\line b\\tab c\\page d\te", "a\\nb\\tc\\pd\\te", "", "", ""},
    {R"(\'e9t\_\{\}\\\-x\'41\'4)", "\xE9t-{}\\xA", "", "", ""},
    {R"(a\~b)", "a\\parb", "", "", ""}, // "~" is a line-break mark even after a backslash, as the RTF file has it
    {R"(\'{x})", "x", "", "", ""},
    // Braces that do not balance, words the reader does not know, destinations it skips.
    {R"(}{)", "", "", "", "stray } @0; unclosed { @1"},
    {R"(\pard {\b bold~\} still {\i open})", "bold|} still open", "", "", "unclosed { @6"},
    {R"(text} and {more}})", "text and more", "", "", "stray } @4; stray } @16"},
    {R"(a\expnd2 b\:c)", "abc", "", "", R"(word \expnd @1; symbol \: @10)"},
    {R"({\*\bkmkstart x}{\fonttbl{\f0 Arial;}}z)", "z", "", "", ""},
};

} // namespace kavrin::test
