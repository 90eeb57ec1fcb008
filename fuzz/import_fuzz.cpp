// The CSV and text imports over any file: splitting a line never crashes, its fields quoted again split to
// the same fields, and every topic either import builds that the topic file can keep comes back from it
// unchanged.
#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"
#include "topics/import_text.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <string>
#include <vector>

namespace {

using namespace kavrin;

std::string quoted(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ",\"" : "\"") + replaceAll(fields[i], "\"", "\"\"") + "\"";
    return line;
}

void checkImported(const ImportedTopic& imported, std::size_t count)
{
    // The first missing item is exactly where the list ran out.
    FUZZ_CHECK(imported.missing == (count < 2 ? std::optional<std::size_t>(count) : std::nullopt));
    FUZZ_CHECK(imported.topic.id.find(' ') == std::string::npos);
    if (importRefusal(imported.topic, "fuzz"))
        return;
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode(imported.topic));
    TopicTree again;
    readTopicFile(writeTopicFile(tree), again);
    FUZZ_CHECK(again.topCount() == 1);
    const Node& node = again.root().child(0);
    FUZZ_CHECK(node.childCount() == 5);
    const Topic& t = imported.topic;
    FUZZ_CHECK(node.text == t.title && node.child(0).text == t.id && node.child(1).text == t.keywords &&
               node.child(2).text == t.browse && node.child(3).text == t.heading && node.child(4).text == t.body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = splitLines(fuzz::bytes(data, size));
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = splitCsvLine(line);
        for (const std::string& field : fields)
            FUZZ_CHECK(field.size() <= line.size());
        FUZZ_CHECK(splitCsvLine(quoted(fields)) == fields);
        checkImported(csvTopic(fields), fields.size());
    }
    checkImported(txtTopic(lines), lines.size());
    return 0;
}
