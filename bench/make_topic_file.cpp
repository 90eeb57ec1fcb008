// Writes a realistic topic file of the given number of topics: kavrin_topicgen TOPICS FILE
// With --csv, the same topics as a CSV file for Import CSV: kavrin_topicgen --csv LINES FILE
#include "bench/topic_generator.h"
#include "platform/text_lines.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
// One quoted CSV field, a double quote doubled.
void quoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Each topic as one line: "title","keywords", then each line of its body (the text between line-break marks,
// its leading "\pard" left out, as Import CSV puts it back) as a quoted field.
std::string csvOf(const std::string& topicFile)
{
    std::vector<std::string_view> lines;
    kavrin::forEachLine(topicFile, [&](std::string_view line) { lines.push_back(line); });
    std::string out;
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
        quoted(out, lines[i]);
        out += ',';
        quoted(out, lines[i + 2].substr(1));
        std::string_view body = lines[i + 5].substr(1);
        if (body.substr(0, 5) == "\\pard")
            body.remove_prefix(5);
        for (std::size_t at = 0;;) {
            const std::size_t mark = body.find('~', at);
            out += ',';
            quoted(out, body.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at));
            if (mark == std::string_view::npos)
                break;
            at = mark + 1;
        }
        out += "\r\n";
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    const bool csv = argc == 4 && std::string_view(argv[1]) == "--csv";
    if (argc != 3 && !csv) {
        std::fprintf(stderr, "usage: kavrin_topicgen [--csv] TOPICS FILE\n");
        return 2;
    }
    const std::string topics = kavrin::bench::generateTopicFile(std::atoi(argv[argc - 2]));
    const std::string bytes = csv ? csvOf(topics) : topics;
    std::FILE* file = std::fopen(argv[argc - 1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(argv[argc - 1]);
        return 1;
    }
    return 0;
}
