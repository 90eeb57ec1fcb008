/*
 * Holds wording and leaves showing it to the callers. Fixed texts are constants; a text with a
 * name or number in it is put together by a small inline function that returns a new string and
 * touches no shared state. Two helpers treat quoted material: quoted() limits its length,
 * oneLine() makes control characters visible. Small builders feed larger ones, as groupedNumber()
 * feeds progressCount(). Nothing here converts character sets or checks arguments, so the caller
 * passes text already in the right encoding.
 */
#pragma once
// Every text the program says to the author, in one place. Messages are UTF-8; node texts that go into
// them are converted from the code page first.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavrin::msg {

// `inline` gives the program one shared constant however many sources include this header; the
// second `const` keeps the pointer itself from being set to another text.
inline const char* const appTitle = "Kavrin";
inline const char* const startCaption = "Kavrin 8";
// KAVRIN_VERSION must be defined as a string literal by the build: the compiler joins it to the
// text before it, and anything else does not compile.
inline const char* const versionText = "Kavrin " KAVRIN_VERSION;
inline const char* const needsGraphicalSession =
    "kavrin needs a graphical session: DISPLAY or WAYLAND_DISPLAY must name a display it can reach.";
inline const char* const aboutText = "Kavrin 8\n\nA WinHelp source authoring tool, written by the Kavrin team.";

// The file name goes in as given, neither cut nor escaped, here and in the two messages after it.
inline std::string cannotOpen(const std::string& file) { return "Cannot open file " + file; }
inline std::string cannotCreate(const std::string& file) { return "Cannot create file " + file; }
inline std::string tooLargeToOpen(const std::string& file) { return "The file is too large to open: " + file; }
// A plain literal, so naming this text takes no memory at the moment when there is none to spare.
inline const char* const outOfMemory = "There is not enough memory to finish this command.";
inline const char* const unexpectedFailure = "The command could not be finished because of an unexpected failure.";
// Signed, so that a negative index can be reported too: -1 gives "List index out of bounds (-1)".
inline std::string listIndex(long long index) { return "List index out of bounds (" + std::to_string(index) + ")"; }
// A text quoted in a message is cut to this many characters and an ellipsis, so a box never has to lay out
// megabytes; the text itself is not touched. UTF-8 is cut between characters.
inline std::string quoted(const std::string& text)
{
    // Counted in characters, not bytes: 100 two-byte letters are 200 bytes and still pass whole.
    constexpr std::size_t longest = 100;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 continuation byte has the top bits 10 and belongs to the character before it.
        // Skipping it means `i` stands on the first byte of a character when the cut is made, so
        // no character is split.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // The count is compared before it is raised, so the 101st character triggers the cut: 100
        // characters come back unchanged, 101 come back as the first 100 and the ellipsis.
        if (characters++ == longest)
            return text.substr(0, i) + "\u2026";
    }
    return text;
}

// The item text may be long, so it goes through quoted(); the level is printed as it was given,
// negative values included.
inline std::string invalidLevel(long long level, const std::string& item)
{
    return "Invalid level (" + std::to_string(level) + ") for item \"" + quoted(item) + "\"";
}

inline const char* const clearAllTopics = "Clear All Topics?";
inline const char* const noTopicsNothingWritten = "No topics: nothing written";
// Asked before work changed since it was last opened or saved is replaced or the program ends.
inline std::string saveChanges(const std::string& name) { return "Save changes to " + name + "?"; }
inline const char* const untitled = "Untitled";
// A recent file of the File menu that is no longer there.
inline std::string recentFileMissing(const std::string& file)
{
    return "The file " + file + " cannot be found. Remove it from the list of recent files?";
}
inline const char* const noTopicTitle = "No Topic Title given";

// The find bar over the tree.
inline const char* const findNoMatch = "No match";
inline const char* const findCounting = "Counting...";
// Both numbers are printed as given, so a caller that counts matches from 0 must add one first:
// findPlace(3, 12) gives "3 of 12".
inline std::string findPlace(std::size_t match, std::size_t matches)
{
    return std::to_string(match) + " of " + std::to_string(matches);
}
// The singular is for exactly 1; zero takes the plural and gives "0 matches".
inline std::string findMatchCount(std::size_t matches)
{
    return matches == 1 ? "1 match" : std::to_string(matches) + " matches";
}
// While the count goes on: the matches found so far.
inline std::string findPlaceSoFar(std::size_t match, std::size_t matches)
{
    return findPlace(match, matches) + "+";
}
// Follows the same singular rule as findMatchCount(), but as a question; a count of zero would
// still ask, so the caller decides whether there is something to ask about.
inline std::string replaceMatchCount(std::size_t matches)
{
    return matches == 1 ? "Replace 1 match?" : "Replace " + std::to_string(matches) + " matches?";
}
inline const char* const idCannotHoldBlank = "The ID cannot hold a blank. Nothing was changed.";

// A text the topic file could not keep is refused where it would enter the tree.
inline std::string cannotKeepText(const std::string& field)
{
    return "The " + field + " cannot begin with a blank or a tab, and cannot hold a line end: the topic file "
           "could not keep it. Nothing was changed.";
}
// `characters` lists the offending characters, not the whole text. It is cut by quoted(), since a
// long paste in another script could bring very many of them.
inline std::string notInCodePage(const std::string& field, const std::string& characters)
{
    return "The " + field + " holds characters that a help file cannot carry: " + quoted(characters) +
           ". Nothing was changed.";
}

// A topic file whose own extension is ".rtf" would be replaced by its RTF topic file.
inline std::string rtfWouldReplaceTopicFile(const std::string& topicFile)
{
    return "The RTF topic file was not written: it would replace the topic file " + topicFile +
           ". Save the topic file with another extension, such as .txt or .tpc.";
}

// The contents window.
inline const char* const contentsCaption = "Kavrin Contents";
inline const char* const contentsLevelHint = "Contents Level";
inline const char* const closeContent = "Close Content?";
inline std::string contentsNotInCodePage(const std::string& characters)
{
    return "The contents text holds characters that a contents file cannot carry: " + characters +
           ". The file was not written.";
}

// The outside tools and the project window.
inline std::string unableToWrite(const std::string& file) { return "Unable to write to " + file; }
inline const char* const hcwFailed = "Failed to execute hcw.exe";
inline const char* const shedFailed = "Failed to execute Shed.exe";
inline const char* const projectCaption = "Kavrin HC31";
inline const char* const firstClose = "First close: ";
inline const char* const noProjectLoaded = "No Project File loaded";
inline const char* const noProjectOpen = "No Project File Open";
// Names the program that was tried, while the viewer's message below has a fixed program name and
// takes the help file instead.
inline std::string helpCompilerFailed(const std::string& program)
{
    return "The help compiler " + program + " could not be started.";
}
inline std::string helpViewerFailed(const std::string& helpFile)
{
    return "The help viewer winhlp32.exe could not be started for " + helpFile + ".";
}
// A fragment quoted in a finding, kept on one line: line ends, tabs and other control characters are
// shown as "\r", "\n", "\t" and "\xHH". Works on UTF-8 and on code-page bytes alike.
inline std::string oneLine(const std::string& text)
{
    std::string out;
    // The result is at least as long as the text, so a text without control characters fits with
    // no further allocation.
    out.reserve(text.size());
    for (const char c : text) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the "< 0x20"
        // test below; as unsigned they are left alone, which keeps UTF-8 letters whole.
        const auto byte = static_cast<unsigned char>(c);
        // The three named escapes come first, because their codes also lie below 0x20 and would
        // otherwise come out as hex.
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            constexpr char hex[] = "0123456789ABCDEF";
            out += "\\x";
            // The high four bits, then the low four, make two digits: byte 0x1B gives "\x1B", byte
            // 0x01 gives "\x01".
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else
            out += c;
    }
    return out;
}

// The topic check. Texts from the tree are UTF-8 here.
inline std::string duplicateId(const std::string& id, std::size_t firstLine)
{
    return "The topic ID \"" + oneLine(id) + "\" is already used on line " + std::to_string(firstLine);
}
// Two different IDs can share a hash, so both are quoted; `otherLine` belongs to `other`, the
// second one named.
inline std::string hashClash(const std::string& id, const std::string& other, std::size_t otherLine)
{
    return "The topic ID \"" + oneLine(id) + "\" has the same context hash as \"" + oneLine(other) + "\" on line " +
           std::to_string(otherLine) + ": the help file cannot tell them apart";
}
// The target is text from the tree and may hold control characters, so oneLine() keeps the finding
// on a single line.
inline std::string unknownLinkTarget(const std::string& target)
{
    return "The link target \"" + oneLine(target) + "\" names no topic of this file";
}
// The braces and backslashes of a title, keywords or heading go into the RTF topic file as they stand.
inline std::string fieldBraces(const std::string& field)
{
    return "The braces in the " + field + " do not balance: the RTF topic file takes them as markup, which "
           "can break the rest of the file";
}
// The doubled backslash in the source is one in the message, shown between quotation marks.
inline std::string fieldBackslash(const std::string& field)
{
    return "There is a \"\\\" in the " + field + ": the RTF topic file reads what follows it as markup, not "
           "as text";
}
inline const char* const unmatchedCloseBrace = "The braces of the body do not balance: a \"}\" closes no group";
inline const char* const unclosedBrace = "The braces of the body do not balance: a \"{\" is never closed";
// `count` is the number of field nodes found, fewer or more; the five expected is written into the
// text and has to change together with the check that calls this.
inline std::string missingFields(const std::string& title, std::size_t count)
{
    return "The topic \"" + oneLine(title) + "\" has " + std::to_string(count) +
           " field nodes instead of five: the RTF topic file cannot be written";
}
inline std::string fieldWithChildren(const std::string& field)
{
    return "The " + field + " field has child nodes: a field node cannot have any";
}
// The wording lists the characters allowed, so it has to match the test that decides to report the
// ID.
inline std::string idCharacters(const std::string& id)
{
    return "The topic ID \"" + oneLine(id) +
           "\" holds characters other than letters, digits, \".\" and \"_\": older help compilers refuse it";
}
// `length` is the ID's actual length; the limit of 255 stands in the text. A 300-character ID is
// reported by its length and is not quoted.
inline std::string idTooLong(std::size_t length)
{
    return "The topic ID is " + std::to_string(length) +
           " characters long: older help compilers refuse IDs longer than 255";
}
inline const char* const emptyId = "The topic has no ID: no link can reach it";
// Said alike by the topic check and the help file writer; `pictureFolders`: the author named folders of
// pictures, which were searched too.
inline std::string missingPicture(const std::string& name, bool pictureFolders = false)
{
    return "The picture \"" + oneLine(name) + "\" is not in the topic file's folder" +
           (pictureFolders ? " nor in the picture folders" : "");
}
inline std::string projectPictureMissing(const std::string& name)
{
    return "The picture \"" + oneLine(name) + "\" is not in the project's BMROOT or ROOT folders nor beside the "
           "project: it is left out";
}
// What the help file leaves out, said alike by the topic check and by the help file writer. The quoted
// fragments are code-page bytes in the writer and UTF-8 in the check.
inline std::string pictureLeftOut(const std::string& reference)
{
    return "picture {" + oneLine(reference) + "} left out";
}
inline const char* const embeddedPictureLeftOut = "picture left out";
// The target is shown for the author to find, with control characters escaped; the reason covers
// both kinds of link, so the caller need not tell them apart.
inline std::string linkLeftOut(const std::string& target)
{
    return "link \"" + oneLine(target) + "\" into another file or to a macro left out";
}
// The backslash is put in here, so `word` comes without it: "foo" is reported as "\foo".
inline std::string unknownControlWord(const std::string& word)
{
    return "unknown control word \"\\" + oneLine(word) + "\" skipped";
}
// Like the word above, the symbol comes without its backslash. A symbol can itself be a control
// character, which oneLine() then spells out.
inline std::string unknownControlSymbol(const std::string& symbol)
{
    return "unknown control symbol \"\\" + oneLine(symbol) + "\" skipped";
}
// `most` is the number that is kept, so the finding belongs to the stop after it: with 32, the
// 33rd is the first left out.
inline std::string tooManyTabs(std::size_t most)
{
    return "more than " + std::to_string(most) + " tab stops in a paragraph: the rest are left out";
}
// The help file writer's own findings; the quoted texts are code-page bytes.
inline std::string helpTitleTooLong(std::size_t most)
{
    return "title longer than " + std::to_string(most) + " characters: the rest is left out";
}
inline const char* const helpTopicsTooBig = "the topics are too big for one help file";
// The ID goes in byte for byte, so the finished message is in the code page as well and has to be
// converted before it is shown as UTF-8.
inline std::string sameTopicId(const std::string& id, std::size_t firstLine)
{
    return "topic ID \"" + id + "\" is also the ID of the topic on line " + std::to_string(firstLine);
}
// The line number stands between the two IDs because it belongs to the first of them.
inline std::string sameIdHash(const std::string& first, std::size_t firstLine, const std::string& second)
{
    return "topic IDs \"" + first + "\" (line " + std::to_string(firstLine) + ") and \"" + second +
           "\" have the same hash: the help file cannot tell them apart";
}
// `most` is used twice, as the limit passed and as the number of topics that the index still
// lists.
inline std::string keywordTooManyTopics(const std::string& keyword, std::size_t most)
{
    return "keyword \"" + keyword + "\" is given for more than " + std::to_string(most) +
           " topics: the index lists the first " + std::to_string(most);
}
// A picture file the help file cannot hold, and why.
inline std::string pictureNotHeld(const std::string& name, const char* why)
{
    return "The picture \"" + name + "\" cannot go into the help file: " + why;
}
// A picture embedded in an RTF file ("PNG", "metafile") the help file cannot hold, and why.
inline std::string embeddedPictureNotHeld(const std::string& kind, const char* why)
{
    return "The embedded " + kind + " picture cannot go into the help file: " + why;
}
// "One" refers back to the kind named by embeddedPictureNotHeld(), so this reason makes sense as
// the end of that sentence.
inline const char* const embeddedPictureUnreadable = "its data cannot be read as one";
inline const char* const embeddedPictureDamaged =
    "its data is damaged: it is shorter than it says, or its header contradicts itself";
// The doubled backslashes give the RTF control words as they are spelt in the file, "\picwgoal"
// and "\pichgoal".
inline const char* const pictureNoSize = "it gives no size: neither a goal size (\\picwgoal, \\pichgoal) nor its own";
inline const char* const embeddedKindNotHeld =
    "the help file holds bitmaps and metafiles, and this kind cannot be turned into one: save it as PNG";
// The map numbers of applications' F1 help, as the help file writer takes them.
inline std::string mapIdNamesNoTopic(const std::string& id)
{
    return "ID \"" + id + "\" names no topic: its number is left out";
}
// 32 unsigned bits hold the whole range that projectMapNumber() tells the author of, 0 to
// 4294967295. `firstLine` is the line whose number is kept.
inline std::string mapNumberGivenTwice(std::uint32_t number, std::size_t firstLine)
{
    return "number " + std::to_string(number) + " is also given on line " + std::to_string(firstLine) +
           ": the first is kept";
}
inline std::string mapTooManyNumbers(std::size_t most)
{
    return "more than " + std::to_string(most) + " map numbers: the rest are left out";
}
// The alias comes first and what it stands for second; both are strings, so the compiler does not
// notice a swap.
inline std::string aliasNamesNoTopic(const std::string& alias, const std::string& target)
{
    return "the alias " + alias + " stands for " + target + ", which names no topic: it is left out";
}
inline std::string contentsNamesNoTopic(const std::string& context)
{
    return "CONTENTS names " + context + ", which is no topic's context string: the first topic opens the file";
}
// An RTF topic file as the built-in compiler reads it.
inline std::string rtfUnknownFootnote(const std::string& mark)
{
    return mark.empty() ? std::string("a footnote without a mark means nothing to the help compiler: it is ignored")
                        : "a footnote marked " + mark + " means nothing to the help compiler: it is ignored";
}
inline std::string rtfEmptyFootnote(const std::string& mark) { return "the footnote " + mark + " is empty: it is ignored"; }
// The mark of the repeated footnote is named; the text says which of the two is used, so the
// reader's choice and this wording have to stay in step.
inline std::string rtfSecondFootnote(const std::string& mark)
{
    return "a second footnote " + mark + " in the topic: the first one counts";
}
inline const char* const rtfLateNonScrolling =
    "a paragraph marked \\keepn after the scrolling text began: it scrolls";
// `page` is text and is printed as given, so it can be a number or another way of naming the page.
inline std::string rtfOtherCodePage(const std::string& page)
{
    return "text in a font of code page " + page + ", not the file's: its characters may show wrongly";
}
// `character` is text the caller has already made readable; it goes in without quotation marks or
// escaping.
inline std::string rtfNotInCodePage(const std::string& character)
{
    return "the character " + character + " is not in the file's code page: its fallback shows";
}
inline std::string rtfUnknownCodePage(const std::string& page)
{
    return "the code page " + page + " cannot be named in a help file: it names the Western charset instead";
}
inline const char* const rtfNoPictureFormat = "an embedded picture names no format: it is left out";
// The file's own code page comes first, the help file's second. Both are plain ints, so swapped
// arguments would compile and turn the statement round.
inline std::string rtfOtherCharset(int codePage, int helpCodePage)
{
    return "the code page " + std::to_string(codePage) + " of this file is not the help file's " +
           std::to_string(helpCodePage) + ": its letters beyond ASCII show as that code page has them";
}
// Differs from the message below in what follows for the reader: here a jump goes to the main
// window, there the topic itself opens in it.
inline std::string jumpWindowNotDefined(const std::string& window)
{
    return "the window " + window + " is not defined in the project's [WINDOWS]: the jump opens its topic in "
           "the main window";
}
inline std::string topicWindowNotDefined(const std::string& window)
{
    return "the window " + window + " is not defined in the project's [WINDOWS]: the topic opens in the main "
           "window";
}

// From here to the picture limits stand reasons rather than whole messages: they begin in lower
// case to follow the colon of pictureNotHeld().
inline const char* const noSuchPictureFile = "there is no such file";
inline const char* const pictureUnknownKind = "it is neither a bitmap (.bmp) nor a hotspot picture (.shg, .mrb)";
inline const char* const pictureKindNotHeld =
    "the help file holds bitmaps and hotspot pictures, not GIF, JPEG, PNG or metafile pictures";
inline const char* const pictureCompressed = "it is a compressed bitmap: save it uncompressed";
inline const char* const pictureColourDepth = "the help file holds bitmaps of 1, 4, 8 or 24 bits a pixel";
inline const char* const pictureDamaged = "the file is damaged: it is shorter than it says, or its header contradicts itself";
// The limit is spelt out in the text, as in the next two reasons. Nothing ties it to the check, so
// both have to change together.
inline const char* const pictureTooLarge = "it has more than 64 MB of pixels";
inline const char* const tooManyPictures = "the help file holds at most 32,767 pictures";
inline const char* const picturesPastFileSize = "the pictures before it already fill the 3 GB the help file keeps for them";
inline const char* const emptyTitle = "The topic has no title";
// `length` is the title's real length, while the 127 is fixed text; helpTitleTooLong() takes its
// limit as an argument instead.
inline std::string titleTooLong(std::size_t length)
{
    return "The title is " + std::to_string(length) + " characters long: the help file takes at most 127";
}
inline const char* const emptyHeading = "The topic has no heading: the help file shows no heading line for it";
// The word is shown as the topic has it, apart from control characters, so that the author can
// search for it.
inline std::string misspeltWord(const std::string& word)
{
    return "The word \"" + oneLine(word) + "\" is not in the spelling dictionary";
}
// The spelling check.
inline const char* const addToDictionary = "Add to Dictionary";
inline const char* const noSpellingSuggestions = "(no suggestions)";
inline const char* const noDictionaryInstalled = "No spelling dictionary is installed: the spelling check is off.";
inline const char* const noDictionaryShort = "(no dictionary installed)";
// Tells of a dictionary that is there but cannot be used, unlike noDictionaryInstalled; both end
// with the spelling check off.
inline std::string dictionaryUnreadable(const std::string& language)
{
    return "The spelling dictionary " + oneLine(language) + " cannot be read: the spelling check is off.";
}
// `folders` is one string, so the caller joins the searched folders; oneLine() keeps odd folder
// names from breaking the line.
inline std::string noDictionaryFor(const std::string& language, const std::string& folders)
{
    return "No spelling dictionary for " + oneLine(language) + " is installed (looked in " + oneLine(folders) + ")";
}
inline const char* const langNeedsSpelling = "--lang names the language of --spelling: give --spelling too";
inline const char* const checkTopicsCaption = "Check Topics";
inline const char* const topicsAreClean = "The topics are clean: nothing to report.";
inline const char* const checkOutOfDate = "The topic tree has changed since the check: choose Check Topics again.";
// Lower case, unlike `untitled` above: the two constants differ in that alone and are not
// interchangeable where case shows.
inline const char* const unsavedTopicFile = "untitled";

// The snippet library and the imports.
inline const char* const libraryCaption = "Kavrin Lib";
inline const char* const libraryPrompt = "Enter Name";
inline std::string libraryNameTooLong(long long limit)
{
    return "A library name is at most " + std::to_string(limit) + " characters long. Nothing was added.";
}
// The limit is for name and text together, so a longer name leaves less room for the text.
inline std::string libraryEntryTooLong(long long limit)
{
    return "A library entry, its name included, is at most " + std::to_string(limit) +
           " characters long. Select less text. Nothing was added.";
}
inline const char* const libraryCannotKeep =
    "The name or the selected text holds a lone line end or a zero byte, which the library file could not keep. "
    "Nothing was added.";
inline std::string importLine(long long line, const std::string& file)
{
    return "line " + std::to_string(line) + " of " + file;
}
inline std::string importCannotKeep(const std::string& where, const std::string& field)
{
    return "The import stopped at " + where + ": its " + field + " text begins with a blank or a tab, which "
           "the topic file could not keep.";
}
// kavrinc names where an import stopped; the window's box keeps the bare reason.
inline std::string importStopped(const std::string& where, const std::string& reason)
{
    return "The import stopped at " + where + ": " + reason + ".";
}

} // namespace kavrin::msg

// The help file built from the topic tree.
namespace kavrin::msg {
// Concerns the file on disc differing during a build; the name goes last and without a full stop,
// so that it can be copied whole.
inline std::string topicFileChanged(const std::string& file)
{
    return "The topic file changed while the help file was built from it: " + file;
}
inline const char* const helpNoTopics = "The topic tree holds no topics: no help file was written.";
inline const char* const helpNotWritten = "The help file was not written: the topics have errors.";
inline const char* const helpNeedsFileName =
    "The topic file has no name yet. Save it first: the help file is built beside it.";
inline std::string helpWouldReplaceTopicFile(const std::string& topicFile)
{
    return "The help file was not written: it would replace the topic file " + topicFile + ".";
}
inline std::string helpWritten(const std::string& helpFile) { return "Help file written: " + helpFile; }
// Says that the file is written before it asks, so answering no leaves the author informed.
inline std::string helpShowQuestion(const std::string& helpFile)
{
    return "The help file " + helpFile + " is written. Show it in the help viewer?";
}
} // namespace kavrin::msg

// The web site exported from the topic tree.
namespace kavrin::msg {
inline const char* const htmlNoTopics = "The topic tree holds no topics: no web site was written.";
inline const char* const htmlNotWritten = "The web site was not written: the topics have errors.";
inline const char* const htmlNeedsFileName =
    "The topic file has no name yet. Save it first: the web site is built beside it.";
// The export replaces the folder as a whole, so files of another kind in it would be lost; the
// message names the folder and the way out.
inline std::string htmlNotASite(const std::string& folder)
{
    return "The web site was not written: " + folder +
           " holds files of another kind, and an export replaces its folder whole. Choose an empty folder.";
}
inline std::string htmlWritten(const std::string& folder) { return "Web site written: " + folder; }
} // namespace kavrin::msg

namespace kavrin::msg {

// The table command's questions and answers.
inline const char* const tableCaption = "Kavrin Table";
inline const char* const columnsPrompt = "Enter number of columns:";
inline const char* const rowsPrompt = "Enter number of rows:";
inline const char* const tableCountDefault = "3";
// The answer is repeated as typed, at the start of the sentence; an empty answer leaves the
// sentence starting with a blank.
inline std::string notAnInteger(const std::string& answer) { return answer + " is not a valid integer!"; }
inline const char* const noTableColumns = "A table needs a number of columns other than 0. Nothing was inserted.";
// Tells the author the size asked for and both limits, since a table with few cells can still be
// too large by its text. The limits are fixed text and have to match the check.
inline std::string tableTooLarge(long long columns, long long rows)
{
    return "A table of " + std::to_string(columns) + " columns and " + std::to_string(rows) +
           " rows is too large to insert: at most 100000 cells and 4 MB of text. Nothing was inserted.";
}

} // namespace kavrin::msg

namespace kavrin::msg {
// The author's files kept whole.
// Files are read up to a NUL byte: rewriting one that holds a NUL would drop the rest.
inline std::string nulWouldBeLost(const std::string& what)
{
    return "Cannot " + what + ": it holds a NUL byte, and what follows it would be lost";
}
inline std::string importNulInTopicFile(const std::string& file) { return nulWouldBeLost("append to " + file); }
// The offset is wide enough for files past 4 GB. The text promises that Save asks for a new name;
// the save command has to keep to that, or the unread rest would be overwritten.
inline std::string topicFileReadToNul(const std::string& file, unsigned long long offset)
{
    return "Reading " + file + " stopped at a NUL byte at offset " + std::to_string(offset) +
           ": the topics before it are shown, the rest of the file was not read. The file keeps all of it; "
           "Save asks for a new name, so that nothing of it is lost.";
}
} // namespace kavrin::msg

// kavrinc's command line: what is wrong with the arguments, one line before the usage; and its own output.
namespace kavrin::msg {
inline const char* const noCommand = "no command given";
inline std::string unknownCommand(const std::string& word) { return "unknown command " + word; }
// The option is printed as given, dashes included, here and in the three messages after it; none
// are added.
inline std::string unknownOption(const std::string& option) { return "unknown option " + option; }
inline std::string optionNeedsValue(const std::string& option) { return option + " needs a value"; }
inline std::string optionTakesNoValue(const std::string& option) { return option + " takes no value"; }
inline std::string optionTwice(const std::string& option) { return option + " is given twice"; }
inline const char* const emptyFileName = "a file name is empty";
inline const char* const noTopicFile = "no topic file given";
// `given` is the number of files named, printed as it is.
inline std::string oneTopicFileOnly(long long given) { return "takes one topic file, not " + std::to_string(given); }
// The bounds are numbers, but `given` stays text, so an answer that is no number at all can be
// quoted back: "--level takes 1 to 9, not x".
inline std::string levelOutOfRange(long long lowest, long long highest, const std::string& given)
{
    return "--level takes " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not " + given;
}
inline const char* const importNeedsSource = "--csv FILE.csv or --txt FILE... is needed";
inline const char* const importCsvOrTxt = "--csv and --txt cannot be given together";
inline const char* const importCsvOneFile = "with --csv only the topic file is named besides FILE.csv";
inline const char* const importTxtNeedsFile = "--txt needs at least one text FILE after the topic file";
inline std::string cannotWriteOutput(const std::string& reason) { return "Cannot write to standard output: " + reason; }
// The help window's find bar, when the page does not hold the text.
inline const char* const helpTextNotFound = "Not found on this page";

} // namespace kavrin::msg

// The help project file as the built-in compiler reads it: one line each, after "FILE:LINE: error: ".
namespace kavrin::msg {
// `name` comes without brackets, which are added here; the text says that the section's lines are
// skipped, not that the build stops.
inline std::string projectSectionNotSupported(const std::string& name)
{
    return "the section [" + name + "] is not supported yet: its lines are ignored";
}
inline const char* const projectSectionUnclosed = "a section name needs its closing ]: the line is ignored";
inline const char* const projectOutsideSection = "this line stands before any section: it is ignored";
inline const char* const projectOptionForm = "an option needs the form NAME=value: the line is ignored";
inline std::string projectUnknownOption(const std::string& name) { return "unknown option " + name + ": it is ignored"; }
inline std::string projectOptionNotSupported(const std::string& name)
{
    return "the option " + name + " is not supported yet: it is ignored";
}
// The later value wins, and the finding belongs to the line with that value: "this line" would
// mislead if it were reported at the first one.
inline std::string projectOptionTwice(const std::string& name)
{
    return "the option " + name + " is given twice: the value on this line is used";
}
// `takes` is a phrase for the values allowed and fits after "takes": "YES or NO" and the value
// "maybe" give 'NAME takes YES or NO, not "maybe"'. The given value can be a whole line of the
// file, so it is cut.
inline std::string projectOptionValue(const std::string& name, const std::string& takes, const std::string& given)
{
    return name + " takes " + takes + ", not \"" + quoted(given) + "\": the option is ignored";
}
// The # is added here, so `word` is the bare directive.
inline std::string projectDirectiveNotSupported(const std::string& word)
{
    return "#" + word + " is not supported here: the line is ignored";
}
inline std::string projectListedTwice(const std::string& name)
{
    return quoted(name) + " is listed twice: it is taken once";
}
inline const char* const projectMapForm =
    "a [MAP] line needs a context string and a number (CONTEXT NUMBER, or #define CONTEXT NUMBER): the line is ignored";
// Shows the rejected text together with the range allowed, which is that of 32 unsigned bits; a
// negative or larger number is refused by the same sentence.
inline std::string projectMapNumber(const std::string& given)
{
    return "\"" + quoted(given) + "\" is not a map number (0 to 4294967295, or hex after 0x): the line is ignored";
}
inline std::string projectDefineNotNumber(const std::string& name)
{
    return name + " is not defined as a number: it is not a map number";
}
inline std::string projectContextMappedTwice(const std::string& context)
{
    return "the context string " + quoted(context) + " already has a map number: this line is ignored";
}
// Says "as well", not "ignored": the line is reported without claiming that it was dropped, unlike
// a context string mapped twice.
inline std::string projectMapNumberTwice(unsigned long long number, const std::string& context)
{
    return "the map number " + std::to_string(number) + " is given to " + quoted(context) + " as well";
}
inline const char* const projectIncludeForm =
    "#include needs a file name in quotes or angle brackets: the line is ignored";
inline std::string projectIncludeMissing(const std::string& name)
{
    return "the include file " + quoted(name) + " is not there: its map numbers are left out";
}
// `deepest` is the greatest depth still read, so the message is for the level after it.
inline std::string projectIncludeTooDeep(const std::string& name, int deepest)
{
    return "the include file " + quoted(name) + " is nested more than " + std::to_string(deepest) +
           " deep: it is not read";
}
inline const char* const projectAliasForm =
    "an [ALIAS] line needs the form CONTEXT = CONTEXT, each without blanks: the line is ignored";
inline std::string projectAliasTwice(const std::string& context)
{
    return "the context string " + quoted(context) + " already has an alias: this line is ignored";
}
// Both colours and the state are named by position, so the order in this text has to follow the
// order in which the fields are read.
inline const char* const projectWindowForm =
    "a [WINDOWS] line needs the form NAME = \"caption\", (x, y, width, height), state, (r, g, b), (r, g, b), "
    "flags: the line is ignored";
// Two faults share this sentence, excess length and a blank, so the name is quoted for the author
// to see which one it is.
inline std::string projectWindowName(const std::string& name)
{
    return "the window name " + quoted(name) + " is longer than 8 characters or holds a blank: the line is ignored";
}
// `field` names the part that failed, `given` is its text in the file. The whole line is dropped,
// so one bad field costs the window its definition.
inline std::string projectWindowField(const std::string& window, const std::string& field, const std::string& given)
{
    return "the " + field + " of the window " + window + " cannot be read from \"" + quoted(given) +
           "\": the line is ignored";
}
// Here the line is kept and the caption shortened, whereas an unreadable field drops the line.
inline std::string projectWindowCaptionCut(const std::string& window)
{
    return "the caption of the window " + window + " is longer than 50 characters: it is cut there";
}
inline std::string projectWindowTwice(const std::string& window)
{
    return "the window " + window + " is defined twice: this line is ignored";
}
inline std::string projectWindowExtra(const std::string& window)
{
    return "the window " + window + " has more fields than are supported: the rest is ignored";
}
inline std::string projectNotMapLine(const std::string& text)
{
    return "\"" + quoted(text) + "\" is not a map line: it is ignored";
}
inline std::string projectBaggageNotSupported(const std::string& name)
{
    return "[BAGGAGE] is not supported yet: " + quoted(name) + " is left out";
}
inline const char* const helpProjectNotWritten = "The help file was not written: the project has errors.";
inline const char* const helpProjectNoTopics = "The project's topic files hold no topics: no help file was written.";
// For an option of the command line that has its counterpart in the project file; the option's
// name is printed as given.
inline std::string projectTakesNot(const std::string& option)
{
    return option + " is for topic files: a help project names it in its [OPTIONS]";
}
// The files the project names, found on disc.
inline std::string projectTopicFileMissing(const std::string& name) { return "the topic file " + quoted(name) + " is not there"; }
// A missing file here does not end the build, as the text says; the topic file message above makes
// no such promise.
inline std::string projectFileMissing(const std::string& name)
{
    return "the file " + quoted(name) + " is not there: the build goes on without it";
}
inline std::string projectFolderMissing(const std::string& name)
{
    return "the folder " + quoted(name) + " is not there: it is not searched";
}
inline const char* const projectOwnFolder = "the project's folder";
// `name` is the path as the project writes it, `taken` the one used in its place. The first is cut
// by quoted(), the second stays whole so that the author can find the file.
inline std::string projectForeignPath(const std::string& name, const std::string& taken)
{
    return quoted(name) + " is a path of another machine: " + taken + " is taken";
}
// Names one of several candidates, so the author learns which file went into the build when a
// system that tells letter case apart holds more than one.
inline std::string projectCaseMatches(const std::string& name, const std::string& taken)
{
    return quoted(name) + " matches several names that differ only in letter case: " + taken + " is taken";
}
} // namespace kavrin::msg


// The preview. Names are UTF-8.
namespace kavrin::msg {
// Speaks of both places searched, without the flag that missingPicture() has.
inline std::string previewPictureMissing(const std::string& name)
{
    return "The picture \"" + oneLine(name) + "\" is in neither the topic file's folder nor a picture folder";
}
inline std::string previewPictureUnreadable(const std::string& name)
{
    return "The picture \"" + oneLine(name) + "\" cannot be shown: it is not a picture this program reads";
}
inline std::string previewFinding(std::size_t line, std::size_t column, const std::string& text)
{
    return "Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + text;
}
inline const char* const pictureFoldersCaption = "Picture Folders";
inline const char* const pictureFoldersPrompt =
    "Folders searched for pictures after the topic file's folder, separated by \";\"";
// Long work in the window: the step under way and how far it has come.
inline std::string progressReading(const std::string& file) { return "Reading " + file; }
inline std::string progressWriting(const std::string& file) { return "Writing " + file; }
inline std::string progressImporting(const std::string& file) { return "Importing " + file; }
inline std::string progressBuilding(const std::string& file) { return "Building " + file; }
inline std::string progressExporting(const std::string& folder) { return "Exporting " + folder; }
inline const char* const progressChecking = "Checking the topics";
// The label of the dialog's cancel button; LongWork::show() sets it.
inline const char* const progressStop = "Cancel";
// 1234567 -> "1,234,567".
inline std::string groupedNumber(std::size_t n)
{
    std::string digits = std::to_string(n);
    // Works from the right, so a comma put in does not shift the places still to come: "1234567"
    // becomes "1234,567" with `at` 7, then "1,234,567" with `at` 4. The test is "> 3", not ">= 3",
    // so "123456" gets no leading comma, and the unsigned `at` cannot run below zero.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}
// "1,234 of 5,678 topics", "1,234 topics" when the total is not known; bytes are counted in KB.
inline std::string progressCount(std::size_t done, std::size_t total, const std::string& unit)
{
    return groupedNumber(done) + (total ? " of " + groupedNumber(total) : std::string()) + " " + unit;
}
// The units are set after the number without regard to it, so a count of one also reads "1
// topics".
inline const char* const progressBytes = "KB";
inline const char* const progressTopics = "topics";
inline const char* const progressFiles = "files";
} // namespace kavrin::msg
