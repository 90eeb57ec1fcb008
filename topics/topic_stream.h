#pragma once
// A topic file read topic by topic, without a tree: each topic is handed over whole, with the lines of its title
// and fields, by the rules of TopicFileLines. For work that looks at every topic once (the check, the help file)
// and need not hold the file.
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

struct StreamField {
    std::string_view text;
    std::size_t line = 0;     // 1-based; 0 where the topic has no such field
    bool hasChildren = false; // lines below the field
};

// A topic as the tree would hold it: a level-0 line and what lies below it. The views are valid only during
// the call that hands the topic over.
struct StreamTopic {
    std::string_view title;
    std::size_t line = 0;                   // of the title
    StreamField fields[topicFieldCount];    // the first five level-1 lines, in TopicField order
    std::size_t childCount = 0;             // level-1 lines, the fields and any beyond them
    std::size_t next = 0;                   // the first line after the topic and everything below it
};

class TopicStream {
public:
    using TopicFn = std::function<void(const StreamTopic&)>;

    // `firstLine`: the number of the first line of the first piece, for a stretch cut from a longer file that
    // starts with a level-0 line.
    explicit TopicStream(std::size_t firstLine = 1);

    // Reads a piece; every piece but the last must end just after an LF, so no line and no CR LF pair is split.
    // Hands over every topic that the piece completes; the topic still open is kept, its texts copied, until a
    // later piece or finish() ends it, however many pieces it spans. False once a NUL byte has ended the text,
    // and later pieces are then ignored. A line more than one level below the one before it throws LevelError
    // naming its line, counted from `firstLine`.
    bool read(std::string_view piece, const TopicFn& topic);
    // Hands over the last topic, if any. Call it once, after the last piece.
    void finish(const TopicFn& topic);

    // Where the NUL byte that ended the text lies, counted in bytes from the start of the first piece.
    std::optional<std::uint64_t> nulOffset() const { return lines_.nulOffset(); }
    // The lines read so far.
    std::size_t lineCount() const { return next_ - firstLine_; }

private:
    static constexpr std::size_t textSlots = 1 + topicFieldCount; // the title, then the fields

    void line(std::size_t level, std::string_view text, const TopicFn& topic);
    std::string_view& slot(std::size_t i) { return i == 0 ? topic_.title : topic_.fields[i - 1].text; }
    void keepOpenTopic();

    TopicFileLines lines_;
    std::size_t firstLine_;
    std::size_t next_;          // the number of the next line
    bool open_ = false;         // a topic has started and not been handed over
    std::size_t child_ = 0;     // the index of the topic's last level-1 line + 1; 0 before the first
    StreamTopic topic_;
    bool kept_[textSlots] = {};     // the slot's view points into held_, not into a piece
    std::string held_[textSlots];   // the open topic's texts once its piece has gone
};

} // namespace kavrin
