// The memo line ends over any file: the result has CR LF line ends only, one for every line end of the file,
// every other byte in its place, and converting it again changes nothing.
#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"

#include <string>

namespace {

// The bytes without their line ends, and how many line ends there were (CR LF counting once).
std::pair<std::string, std::size_t> withoutLineEnds(std::string_view text)
{
    std::string rest;
    std::size_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            rest += text[i];
            continue;
        }
        ++ends;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return {rest, ends};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    const std::string_view file = fuzz::bytes(data, size);
    const std::string memo = memoText(file);
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == '\r')
            FUZZ_CHECK(i + 1 < memo.size() && memo[i + 1] == '\n');
        if (memo[i] == '\n')
            FUZZ_CHECK(i > 0 && memo[i - 1] == '\r');
    }
    FUZZ_CHECK(withoutLineEnds(memo) == withoutLineEnds(file));
    FUZZ_CHECK(memoText(memo) == memo);
    return 0;
}
