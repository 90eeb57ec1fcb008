#pragma once
// The check of a topic tree before it is compiled: faults the help compiler would reject or that would break
// the help file, and things that are legal but usually a mistake. Pure: the tree in, findings out.
#include "topics/topic_tree.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

struct Finding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string kind;          // a short stable name of the check, such as "duplicate-id"
    const Node* node = nullptr; // the node whose line holds the fault
    std::size_t line = 0;      // 1-based line of the topic file that holds the fault
    std::size_t column = 0;    // 0-based byte offset in the node's text (a body finding), else 0
    std::string message;       // UTF-8
};

struct CheckOptions {
    // Picture files are looked for in the topic file's folder and the picture folders the author names.
    std::vector<std::string> folderFiles; // the bare names of the files in those folders
    bool havePictureFolder = false;       // false: the picture check is skipped
    bool pictureFolders = false;          // the author named picture folders besides the topic file's
    // Why a picture file that is there cannot go into the help file (UTF-8), or empty; asked once a name
    // (code-page bytes). None: not asked.
    std::function<std::string(const std::string& name)> pictureProblem = {};
    // Whether a word of a title or a body (code-page bytes) is misspelt; a warning for each. None: the
    // spelling is not checked.
    std::function<bool(const std::string& word)> misspelt = {};
};

class Progress;

// The findings in line order. `progress` counts the topics checked. With more than one thread the topics are
// checked in runs side by side; the findings are the same, in the same order.
std::vector<Finding> checkTopics(const TopicTree& tree, const CheckOptions& options = {},
                                 Progress* progress = nullptr, std::size_t threads = 1);

struct StreamCheck {
    std::size_t threads = 1;
    // The file is checked in stretches of about this size, each cut just before a topic's title; a topic
    // bigger than that makes its stretch bigger.
    std::size_t batchBytes = std::size_t{1} << 20;
    std::size_t readBytes = std::size_t{128} << 10; // asked of `read` at a time
};

// What a build that reads the topics again takes from the check: each topic's line and browse text, and how
// many fields the first topic without all of them has. The texts are kept one after another: a string each
// would take several times their size.
struct StreamTopics {
    std::vector<std::size_t> lines;
    std::string browseTexts;
    std::vector<std::size_t> browseEnds; // where each topic's text ends in browseTexts
    std::optional<std::size_t> firstShort;

    std::size_t count() const { return lines.size(); }
    std::string_view browse(std::size_t t) const
    {
        const std::size_t from = t ? browseEnds[t - 1] : 0;
        return std::string_view(browseTexts).substr(from, browseEnds[t] - from);
    }
    void add(std::size_t line, std::string_view browse)
    {
        lines.push_back(line);
        browseTexts += browse;
        browseEnds.push_back(browseTexts.size());
    }
    // Another part's topics after these, its lines moved on by `lineShift`.
    void append(const StreamTopics& part, std::size_t lineShift)
    {
        const std::size_t textShift = browseTexts.size();
        for (const std::size_t line : part.lines)
            lines.push_back(line + lineShift);
        browseTexts += part.browseTexts;
        for (const std::size_t end : part.browseEnds)
            browseEnds.push_back(end + textShift);
        if (!firstShort)
            firstShort = part.firstShort;
    }
};

// The same check of a topic file read as it goes, without a tree: the same findings in the same order, none with
// a node. `read(to, size)` puts up to `size` bytes of the file at `to` and says how many, 0 at its end. A NUL
// byte ends the text as it ends the reading; the first line that breaks the levels throws LevelError as
// readTopicFile does. `topics`, when given, gets the topics the check read, in file order.
std::vector<Finding> checkTopicStream(const std::function<std::size_t(char* to, std::size_t size)>& read,
                                      const CheckOptions& options = {}, const StreamCheck& how = {},
                                      StreamTopics* topics = nullptr);

// "FILE:LINE: error: MESSAGE" (or "warning"), the form compilers use, without a line end. `file` is UTF-8.
std::string formatFinding(std::string_view file, const Finding& finding);

// Whether the findings should stop a build: any error, or with `warningsFail` any finding at all.
bool failsBuild(const std::vector<Finding>& findings, bool warningsFail = false);

// Where a byte of the stored body stands in the body as the editor shows it, every line-break mark "~"
// shown as CR LF (so counting a line end as two). A column past the end gives the end.
std::size_t shownBodyOffset(std::string_view storedBody, std::size_t column);

} // namespace kavrin
