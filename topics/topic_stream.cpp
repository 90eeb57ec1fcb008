/*
 * Cuts the lines of a topic file into topics: a level-0 line closes the open topic, hands it over
 * and starts the next, and finish() closes the last. Until then topic_ holds views into the
 * current piece, which read() replaces with copies before it returns, so a topic may span pieces.
 */
#include "topics/topic_stream.h"

#include <algorithm>
#include <iterator>

namespace kavrin {

TopicStream::TopicStream(std::size_t firstLine) : firstLine_(firstLine), next_(firstLine) {}

bool TopicStream::read(std::string_view piece, const TopicFn& topic)
{
    bool more = true;
    try {
        more = lines_.read(piece, [&](std::size_t level, std::string_view text) { line(level, text, topic); });
    } catch (const LevelError& error) {
        if (firstLine_ == 1)
            throw;
        throw LevelError(error.message(), error.line() + firstLine_ - 1);
    }
    keepOpenTopic();
    return more;
}

void TopicStream::finish(const TopicFn& topic)
{
    if (!open_)
        return;
    open_ = false;
    topic_.next = next_;
    topic(topic_);
}

void TopicStream::line(std::size_t level, std::string_view text, const TopicFn& topic)
{
    const std::size_t number = next_++;
    if (level == 0) {
        if (open_) {
            topic_.next = number;
            topic(topic_);
        }
        open_ = true;
        child_ = 0;
        topic_ = StreamTopic{};
        topic_.title = text;
        topic_.line = number;
        std::fill(std::begin(kept_), std::end(kept_), false);
    } else if (level == 1) {
        if (child_ < topicFieldCount)
            topic_.fields[child_] = {text, number, false};
        ++child_;
        topic_.childCount = child_;
    } else if (child_ <= topicFieldCount) {
        // Lines further down are the tree's too, but only whether a field has any matters here.
        topic_.fields[child_ - 1].hasChildren = true;
    }
}

// The texts of a topic the piece did not end are copied before the piece goes.
void TopicStream::keepOpenTopic()
{
    if (!open_)
        return;
    for (std::size_t i = 0; i < textSlots; ++i) {
        std::string_view& text = slot(i);
        if (kept_[i] || (i > 0 && topic_.fields[i - 1].line == 0))
            continue;
        held_[i].assign(text);
        text = held_[i];
        kept_[i] = true;
    }
}

} // namespace kavrin
