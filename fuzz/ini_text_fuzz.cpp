// The settings file's text over any file: a write of any value the writer accepts reads back as the profile
// functions give it (the blanks around it and one pair of enclosing quotes gone), writing it twice changes
// nothing more, and another key of the file reads the same before and after.
// Input: the section, NUL, the key, NUL, the value, NUL, the file.
#include "fuzz/fuzz_support.h"
#include "platform/ini_text.h"

#include <string>

namespace {


// Names as the program gives them: one line, no blanks at the ends, and no character that would make the key
// line another kind of line.
bool plainName(std::string_view name, std::string_view refused)
{
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
        name.find_first_of(refused) != std::string_view::npos)
        return false;
    return name.empty() || (!kavrin::isIniBlank(name.front()) && !kavrin::isIniBlank(name.back()));
}

std::string asRead(std::string_view value)
{
    while (!value.empty() && kavrin::isIniBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && kavrin::isIniBlank(value.back()))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    const auto input = fuzz::parts(fuzz::bytes(data, size), 4);
    const std::string_view section = input[0], key = input[1], value = input[2], text = input[3];

    // Reading never fails, whatever the names.
    iniReadString(text, section, key, "default");

    const std::optional<std::string> written = iniWriteString(text, section, key, value);
    FUZZ_CHECK(written.has_value() == (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos));
    if (!written || !plainName(section, "]") || !plainName(key, "=") || key.starts_with(';') || key.starts_with('['))
        return 0;
    FUZZ_CHECK(iniReadString(*written, section, key, "default") == asRead(value));
    FUZZ_CHECK(iniWriteString(*written, section, key, value) == written);

    // A key the write did not name: its name differs in length, so in any letter case.
    const std::string other = std::string(key) + "x";
    FUZZ_CHECK(iniReadString(*written, section, other, "default") == iniReadString(text, section, other, "default"));
    // The same key in another section (the seeds and the dictionary use "Other").
    if (section.size() != 5 || iniReadString("[Other]\r\nk=1\r\n", section, "k", "") != "1")
        FUZZ_CHECK(iniReadString(*written, "Other", key, "default") == iniReadString(text, "Other", key, "default"));
    return 0;
}
