#include "hlp/lz77.h"

#include <cstdint>
#include <vector>

namespace kavrin::hlp {

namespace {
constexpr std::size_t window = 4096;
constexpr std::size_t minMatch = 3;
constexpr std::size_t maxMatch = 18;
constexpr std::size_t maxChain = 64; // bounds the work per byte on repetitive text
constexpr unsigned hashBits = 14;

unsigned hash3(const unsigned char* p)
{
    return ((unsigned(p[0]) << 10) ^ (unsigned(p[1]) << 5) ^ unsigned(p[2])) & ((1u << hashBits) - 1);
}
} // namespace

std::string lz77Compress(std::string_view data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    std::vector<std::int64_t> head(std::size_t(1) << hashBits, -1);
    std::vector<std::int64_t> prev(n, -1);

    std::string out;
    out.reserve(n + n / 8 + 1);
    std::size_t flagAt = 0;
    int items = 8;
    auto startItem = [&](bool code) {
        if (items == 8) {
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        if (code)
            out[flagAt] = char(out[flagAt] | (1 << items));
        ++items;
    };
    auto insert = [&](std::size_t at) {
        if (at + minMatch <= n) {
            const unsigned h = hash3(bytes + at);
            prev[at] = head[h];
            head[h] = std::int64_t(at);
        }
    };

    std::size_t i = 0;
    while (i < n) {
        std::size_t bestLen = 0, bestDist = 0;
        if (i + minMatch <= n) {
            const std::size_t limit = std::min(maxMatch, n - i);
            std::int64_t candidate = head[hash3(bytes + i)];
            for (std::size_t chain = 0; candidate >= 0 && chain < maxChain; ++chain) {
                const std::size_t dist = i - std::size_t(candidate);
                if (dist > window)
                    break;
                std::size_t len = 0;
                while (len < limit && bytes[std::size_t(candidate) + len] == bytes[i + len])
                    ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                    if (len == limit)
                        break;
                }
                candidate = prev[std::size_t(candidate)];
            }
        }
        if (bestLen >= minMatch) {
            startItem(true);
            const unsigned code = unsigned((bestLen - minMatch) << 12) | unsigned(bestDist - 1);
            out.push_back(char(code & 0xFF));
            out.push_back(char(code >> 8));
            for (std::size_t k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            startItem(false);
            out.push_back(char(bytes[i]));
            insert(i);
            ++i;
        }
    }
    return out;
}

} // namespace kavrin::hlp
