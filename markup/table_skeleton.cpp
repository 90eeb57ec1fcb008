/*
 * Reads typed counts and builds the RTF table text, with a size calculation that lets a caller
 * reject a huge table before any of it is built. The order for a caller is readInteger, then
 * tableFits, then tableSkeleton. tableSkeletonSize mirrors tableSkeleton piece by piece and also
 * sets its reservation, so a change to the text in one needs the same change in the other.
 */
#include "markup/table_skeleton.h"

#include <cstddef>
#include <limits>

namespace kavrin {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::uint64_t digits(std::uint64_t n)
{
    std::uint64_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

// The digits of 1, 2, ..., n written one after another.
std::uint64_t digitsUpTo(std::uint64_t n)
{
    std::uint64_t total = 0;
    // Goes through the numbers in groups of equal width: for n = 12, 1 to 9 give 9 digits and 10
    // to 12 give 6, so 15 in all.
    for (std::uint64_t width = 1, low = 1; low <= n; ++width, low *= 10) {
        const std::uint64_t high = low * 10 - 1 < n ? low * 10 - 1 : n;
        total += (high - low + 1) * width;
    }
    return total;
}

constexpr std::string_view rowStart = "\r\n\\intbl";
constexpr std::string_view cellEnd = " \\cell";
constexpr std::string_view rowEnd = " \\row";
constexpr std::string_view tableEnd = " \\pard\r\n";
constexpr std::string_view columnEdge = "\\cellx";

} // namespace

std::optional<std::int32_t> readInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty answer as well as a lone sign or prefix such as "-" or "0x".
    if (i == text.size())
        return std::nullopt;
    // One past the largest magnitude, so that the most negative value still fits.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        // Letters count as digits in base 16 only; a trailing blank gives -1 and is refused too.
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        // Testing after each digit keeps `value` small enough that the next multiplication cannot
        // overflow 64 bits, however long the input.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string tableSkeleton(std::int32_t columns, std::int32_t rows)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(tableSkeletonSize(columns, rows)));
    if (columns > 0) {
        // The division drops the remainder, so the last edge can fall short: 7 columns give a step
        // of 617 and a last edge at 4319.
        const std::int32_t step = tableWidth / columns;
        for (std::int32_t i = 1; i <= columns; ++i)
            (text += columnEdge) += std::to_string(i * step);
    }
    for (std::int32_t r = 1; r <= rows; ++r) {
        text += rowStart;
        for (std::int32_t c = 1; c <= columns; ++c)
            ((((text += "\r\nR") += std::to_string(r)) += 'C') += std::to_string(c)) += cellEnd;
        text += rowEnd;
    }
    text += tableEnd;
    return text;
}

std::uint64_t tableSkeletonSize(std::int32_t columns, std::int32_t rows)
{
    const std::uint64_t cols = columns > 0 ? static_cast<std::uint64_t>(columns) : 0;
    const std::uint64_t rws = rows > 0 ? static_cast<std::uint64_t>(rows) : 0;
    std::uint64_t size = tableEnd.size() + rws * (rowStart.size() + rowEnd.size());
    if (cols > 0) {
        // Divides instead of multiplying, so the test itself cannot overflow.
        if (rws > (std::uint64_t{1} << 40) / cols)
            return std::numeric_limits<std::uint64_t>::max(); // far beyond any bound; the product would overflow
        const std::int32_t step = tableWidth / columns;
        // Above 4320 columns the step is 0 and each edge is written as "0", one digit. Handling
        // this apart also limits the loop below to 4320 rounds.
        if (step == 0) {
            size += cols * (columnEdge.size() + 1);
        } else {
            for (std::int32_t i = 1; i <= columns; ++i)
                size += columnEdge.size() + digits(static_cast<std::uint64_t>(i * step));
        }
        // Each cell: CR LF "R" r "C" c " \cell".
        size += rws * cols * (2 + 1 + 1 + cellEnd.size()) + cols * digitsUpTo(rws) + rws * digitsUpTo(cols);
    }
    return size;
}

bool tableFits(std::int32_t columns, std::int32_t rows)
{
    if (columns == 0)
        return false;
    // The product is formed in 64 bits, where two 32-bit counts cannot overflow. A negative column
    // count skips this test, and the byte limit alone then bounds the rows.
    if (columns > 0 && rows > 0 && std::int64_t{columns} * rows > maxTableCells)
        return false;
    return tableSkeletonSize(columns, rows) <= maxTableBytes;
}

} // namespace kavrin
