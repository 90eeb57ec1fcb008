#pragma once
// The topic file: one line per node in depth-first pre-order, a TAB per level, CR LF after every line.
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/text_lines.h"
#include "topics/topic_tree.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

class Progress;

std::string writeTopicFile(const TopicTree& tree);
// The same bytes handed to `write` in pieces of about a megabyte, so the whole file is never held at once.
// `progress` counts the top-level nodes written.
void writeTopicFile(const TopicTree& tree, const std::function<void(std::string_view)>& write,
                    Progress* progress = nullptr);

// A line indented more than one level below the line before it. The message is the error box's, without a
// place; the command line names the line as well.
class LevelError : public KavrinError {
public:
    LevelError(const std::string& message, std::size_t line) : KavrinError(message), line_(line) {}
    std::size_t line() const { return line_; } // 1-based
private:
    std::size_t line_;
};

// Replaces the tree's content with the tree the bytes hold. A level error throws LevelError and leaves
// the nodes read before the faulty line in the tree.
void readTopicFile(std::string_view bytes, TopicTree& tree);

// The lines of a topic file piece by piece, each with its level, by the rules every reader of the file keeps:
// a line's level is the number of TABs and blanks it starts with, the first line is level 0 whatever it starts
// with, a line more than one level below the one before it throws LevelError, and a NUL byte ends the text.
// Every piece but the last must end just after an LF, so no line and no CR LF pair is split.
class TopicFileLines {
public:
    // Calls line(level, text) for every line of the piece; false once a NUL byte has ended the text, and later
    // pieces are then ignored.
    template <typename LineFn>
    bool read(std::string_view piece, LineFn&& line);
    // Where the NUL byte that ended the text lies, counted in bytes from the start of the first piece.
    std::optional<std::uint64_t> nulOffset() const { return nulOffset_; }

private:
    std::uint64_t taken_ = 0; // bytes of the pieces before this one
    std::optional<std::uint64_t> nulOffset_;
    std::size_t depth_ = 0; // the previous line's level + 1; 0 before the first line
    std::size_t lines_ = 0; // lines read so far
};

template <typename LineFn>
bool TopicFileLines::read(std::string_view piece, LineFn&& line)
{
    if (nulOffset_)
        return false;
    if (const auto nul = piece.find('\0'); nul != std::string_view::npos) {
        piece = piece.substr(0, nul);
        nulOffset_ = taken_ + nul;
    }
    taken_ += piece.size();
    forEachLineWithoutNul(piece, [&](std::string_view bytes) {
        ++lines_;
        std::size_t level = 0;
        while (level < bytes.size() && (bytes[level] == '\t' || bytes[level] == ' '))
            ++level;
        const std::string_view text = bytes.substr(level);
        if (depth_ == 0)
            level = 0;
        else if (level > depth_)
            throw LevelError(msg::invalidLevel(static_cast<long long>(level), cp1252ToUtf8(text)), lines_);
        depth_ = level + 1;
        line(level, text);
    });
    return !nulOffset_;
}

// Reads a topic file piece by piece into the tree, as readTopicFile reads it whole; every piece but the last
// must end just after an LF, so no line and no CR LF pair is split. Constructing it clears the tree.
class TopicFileReader {
public:
    explicit TopicFileReader(TopicTree& tree);
    // False once a NUL byte has ended the text; later pieces are then ignored.
    bool read(std::string_view piece);
    // Where the NUL byte that ended the text lies, counted in bytes from the start of the first piece.
    std::optional<std::uint64_t> nulOffset() const { return lines_.nulOffset(); }

private:
    TopicTree& tree_;
    TopicFileLines lines_;
    TextArena texts_;
    std::vector<Node*> path_; // path_[k]: the last node made at level k on the way down to the previous node
};

// The number of lines a node and everything below it take in the topic file.
std::size_t lineCount(const Node& node);

// A text the topic file cannot carry: it begins with a blank or a tab, or holds a CR or an LF.
bool fitsTopicFile(std::string_view text);

} // namespace kavrin
