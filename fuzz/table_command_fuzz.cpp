// The table command over any two answers: an answer read as an integer reads the same written out again (in
// decimal and in hexadecimal) and not with anything after it; counts that fit give a skeleton of exactly the
// size worked out for it, within the bounds, with a cell per column and row. Sizes are also worked out for
// any two raw counts, which must never overflow or hang.
// Input: the columns answer, NUL, the rows answer.
#include "fuzz/fuzz_support.h"
#include "markup/table_skeleton.h"

#include <cstring>
#include <string>

namespace {

using namespace kavrin;

std::string hex(std::int32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::uint64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::string out;
    do {
        out.insert(out.begin(), digits[magnitude % 16]);
        magnitude /= 16;
    } while (magnitude);
    return (value < 0 ? "-$" : "$") + out;
}

std::optional<std::int32_t> answer(std::string_view text)
{
    const std::optional<std::int32_t> value = readInteger(text);
    if (value) {
        FUZZ_CHECK(readInteger(std::to_string(*value)) == value);
        FUZZ_CHECK(readInteger(hex(*value)) == value);
    }
    FUZZ_CHECK(readInteger(" " + std::string(text)) == value);
    FUZZ_CHECK(!readInteger(std::string(text) + "g"));
    return value;
}

std::size_t count(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

void checkCounts(std::int32_t columns, std::int32_t rows)
{
    const std::uint64_t size = tableSkeletonSize(columns, rows);
    if (!tableFits(columns, rows))
        return;
    FUZZ_CHECK(columns != 0 && size <= maxTableBytes);
    const std::string skeleton = tableSkeleton(columns, rows);
    FUZZ_CHECK(skeleton.size() == size);
    FUZZ_CHECK(skeleton.ends_with(" \\pard\r\n"));
    const std::int64_t cells = columns > 0 && rows > 0 ? std::int64_t{columns} * rows : 0;
    FUZZ_CHECK(cells <= maxTableCells);
    FUZZ_CHECK(count(skeleton, " \\cell") == static_cast<std::size_t>(cells));
    FUZZ_CHECK(count(skeleton, " \\row") == static_cast<std::size_t>(rows > 0 ? rows : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::parts(fuzz::bytes(data, size), 2);
    const std::optional<std::int32_t> columns = answer(input[0]);
    const std::optional<std::int32_t> rows = answer(input[1]);
    if (columns && rows)
        checkCounts(*columns, *rows);
    if (size >= 8) {
        std::int32_t raw[2];
        std::memcpy(raw, data, sizeof raw);
        checkCounts(raw[0], raw[1]);
    }
    return 0;
}
