// The help project reader over any bytes: it never fails, every finding is one line that names a line of its
// file, and each map number comes from a line that is there.
// Input: the project, NUL, the text every `#include` gets.
#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"
#include "project/help_project.h"

#include <string>

namespace {

std::size_t lineCount(std::string_view text)
{
    std::size_t count = 0;
    kavrin::forEachLine(text, [&](std::string_view) { ++count; });
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    const auto [project, header] = fuzz::twoParts(fuzz::bytes(data, size));
    const std::string included(header);
    const auto reading = readHelpProject(project, [&](const std::string& name, const std::string&) {
        // Names that start with "-" are not there, the others all hold the same text.
        return IncludedFile{!name.starts_with('-'), included, "", {}};
    });
    const std::size_t projectLines = lineCount(project), headerLines = lineCount(header);
    for (const ProjectFinding& f : reading.findings) {
        FUZZ_CHECK(f.line >= 1 && f.line <= (f.file.empty() ? projectLines : headerLines));
        const std::string text = formatProjectFinding("p.hpj", f);
        FUZZ_CHECK(text.find_first_of("\r\n") == std::string::npos);
    }
    for (const MapEntry& entry : reading.project.map) {
        FUZZ_CHECK(!entry.context.empty());
        FUZZ_CHECK(entry.line >= 1 && entry.line <= (entry.file.empty() ? projectLines : headerLines));
    }
    for (const HelpWindow& window : reading.project.windows) {
        FUZZ_CHECK(!window.name.empty() && window.name.size() <= 8);
        FUZZ_CHECK(!window.caption || window.caption->size() <= 50);
    }
    return 0;
}
