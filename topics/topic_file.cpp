/*
 * Turns a topic tree into indented lines and such lines back into a tree. The writer and lineCount
 * walk with their own stack rather than recursion, so depth costs heap memory and not call stack.
 * The reader gets each line with its level from TopicFileLines and hangs it under the last node
 * one level up.
 */
#include "topics/topic_file.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/text_lines.h"

#include <utility>

namespace kavrin {

void writeTopicFile(const TopicTree& tree, const std::function<void(std::string_view)>& write, Progress* progress)
{
    std::size_t topsDone = 0;
    constexpr std::size_t pieceSize = 1 << 20;
    std::string out;
    out.reserve(pieceSize + 4096);
    // Pre-order without recursion: (node, level) pairs, children pushed in reverse.
    std::vector<std::pair<const Node*, std::size_t>> stack;
    // Pushed last to first, so that the first topic is popped first and the file keeps the tree's
    // order.
    for (auto it = tree.root().children.rbegin(); it != tree.root().children.rend(); ++it)
        stack.emplace_back(it->get(), 0);
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        // The count rises only for top-level nodes. It has already risen when reported, so one is
        // taken off: the first report says 0.
        if (level == 0 && topsDone++ % progressEvery == 0)
            reportProgress(progress, topsDone - 1, tree.topCount());
        out.append(level, '\t');
        out += node->text;
        out += "\r\n";
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.emplace_back(it->get(), level + 1);
        // Tested only after a full line, so every piece ends with CR LF and may run somewhat past
        // pieceSize.
        if (out.size() >= pieceSize) {
            write(out);
            out.clear();
        }
    }
    if (!out.empty())
        write(out);
}

std::string writeTopicFile(const TopicTree& tree)
{
    std::string out;
    writeTopicFile(tree, [&](std::string_view piece) { out += piece; });
    return out;
}

TopicFileReader::TopicFileReader(TopicTree& tree) : tree_(tree) { tree_.clear(); }

bool TopicFileReader::read(std::string_view piece)
{
    Node& root = tree_.root();
    return lines_.read(piece, [&](std::size_t level, std::string_view text) {
        // A level above the previous one plus one has already thrown, so path_[level - 1] exists.
        // After a level 2 line path_ holds three nodes; a level 1 line then goes under path_[0],
        // and path_ shrinks to two.
        Node& parent = level == 0 ? root : *path_[level - 1];
        Node& node = parent.addChild(texts_.make(text));
        path_.resize(level);
        path_.push_back(&node);
    });
}

void readTopicFile(std::string_view bytes, TopicTree& tree)
{
    TopicFileReader reader(tree);
    reader.read(bytes);
}

// Iterative: a hand-made file can nest deeply.
std::size_t lineCount(const Node& node)
{
    // Answers for a leaf without allocating the stack.
    if (node.children.empty())
        return 1;
    std::size_t count = 0;
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : n->children)
            pending.push_back(child.get());
    }
    return count;
}

bool fitsTopicFile(std::string_view text)
{
    // Read back, a leading blank or tab would count towards the line's level and be lost from the
    // text.
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        return false;
    // Two plain searches: find_first_of searches its set of two once for every byte of the text.
    return text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos;
}

} // namespace kavrin
