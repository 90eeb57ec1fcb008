// kavrinc cnt TOPICFILE [--level N] [--template]: the contents lines of every topic of a topic file, as the
// contents window's All writes them, on standard output.
#include "cli/commands.h"

#include "cli/cli.h"
#include "contents/contents_text.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrin::cli {

namespace {
// The contents lines of the topic file's topics, read by the rules Open reads it by, without a tree: a topic's
// line is made as soon as its first field (the ID) has been read. A topic without fields makes the list-index
// error that All gives, once the whole file has been read (a fault of the file itself comes first).
// The text comes in pieces of about a megabyte: one string grown to the whole size would be copied again
// and again as it grows.
std::vector<std::string> contentsOf(const QString& file, int level, std::string start)
{
    constexpr std::size_t pieceSize = 1 << 20;
    std::vector<std::string> text(1, std::move(start));
    std::string title;
    bool idRead = true; // no topic yet
    std::optional<std::string> childless;
    whileReading(file, [&] {
        FileBytes bytes(file);
        TopicFileLines lines;
        const auto line = [&](std::size_t depth, std::string_view line) {
            if (depth == 0) {
                if (!idRead && !childless)
                    childless = title;
                title = line;
                idRead = false;
            } else if (depth == 1 && !idRead) {
                if (text.back().size() >= pieceSize) {
                    text.emplace_back();
                    text.back().reserve(pieceSize + 4096);
                }
                text.back() += contentsLine(level, title, line);
                idRead = true;
            }
        };
        for (std::string_view piece = bytes.next(); !piece.empty(); piece = bytes.next())
            if (!lines.read(piece, line))
                break;
    });
    if (!idRead && !childless)
        childless = title;
    if (childless)
        contentsLine(level, Node(*childless)); // throws, as it does for All
    return text;
}
} // namespace

int cntCommand(const Arguments& parsed, const ProgramFolders&)
{
    int level = startContentsLevel;
    if (const std::optional<QString> given = parsed.value("--level")) {
        bool ok = false;
        level = given->toInt(&ok);
        if (!ok || level < minContentsLevel || level > maxContentsLevel)
            throw UsageFault{msg::levelOutOfRange(minContentsLevel, maxContentsLevel, utf8(*given))};
    }
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        // Built whole before anything is printed: a faulty topic prints no line at all.
        std::vector<std::string> text;
        readingTopicFile(parsed.files.front(), [&] {
            text = contentsOf(topicFile, level, parsed.flag("--template") ? contentsTemplate() : std::string());
        });
        for (const std::string& piece : text)
            print(piece);
        return exitOk;
    });
}

} // namespace kavrin::cli
