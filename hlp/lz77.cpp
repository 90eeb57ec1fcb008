#include "hlp/lz77.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kavrin::hlp {

namespace {
constexpr std::size_t window = 4096;
constexpr std::size_t minMatch = 3;
constexpr std::size_t maxMatch = 18;
constexpr std::size_t maxChain = 64; // bounds the work per byte on repetitive text
constexpr unsigned hashBits = 14;

// How many bytes from `a` equal those from `b`, at most `limit`; `a` lies before `b`, and `limit` bytes
// from `b` are there.
std::size_t matchLength(const unsigned char* a, const unsigned char* b, std::size_t limit)
{
    std::size_t len = 0;
    for (; len + 8 <= limit; len += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return len + std::size_t(std::countr_zero(x ^ y) / 8);
            break;
        }
    }
    while (len < limit && a[len] == b[len])
        ++len;
    return len;
}

// An item of a group of eight: a new flag byte first when the group is full; a code sets its bit.
void startItem(std::string& out, std::size_t& flagAt, int& items, bool code)
{
    if (items == 8) {
        flagAt = out.size();
        out.push_back(0);
        items = 0;
    }
    if (code)
        out[flagAt] = char(out[flagAt] | (1 << items));
    ++items;
}

void putCode(std::string& out, std::size_t length, std::size_t distance)
{
    const unsigned code = unsigned((length - minMatch) << 12) | unsigned(distance - 1);
    out.push_back(char(code & 0xFF));
    out.push_back(char(code >> 8));
}

constexpr unsigned hashMask = (1u << hashBits) - 1;

unsigned hash3(const unsigned char* p)
{
    return ((unsigned(p[0]) << 10) ^ (unsigned(p[1]) << 5) ^ unsigned(p[2])) & hashMask;
}

// The hash of the three bytes from p + 1, from that of those from p: the oldest byte's bits are shifted out.
unsigned nextHash3(unsigned hash, const unsigned char* p) { return ((hash << 5) ^ unsigned(p[3])) & hashMask; }
} // namespace

std::string lz77Compress(std::string_view data)
{
    Lz77Stream stream;
    stream.append(data);
    return stream.finish();
}

std::string lz77Repack(std::string_view parse, std::string_view data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    std::string out;
    out.reserve(parse.size() + 64);
    std::size_t flagAt = 0;
    int items = 8;
    auto literal = [&](std::size_t at) {
        startItem(out, flagAt, items, false);
        out.push_back(char(bytes[at]));
    };
    std::size_t at = 0, in = 0;
    while (at < n && in < parse.size()) {
        const auto flags = static_cast<unsigned char>(parse[in++]);
        for (int bit = 0; bit < 8 && at < n && in < parse.size(); ++bit) {
            if (!(flags & (1u << bit))) {
                ++in;
                literal(at++);
                continue;
            }
            if (in + 2 > parse.size()) {
                in = parse.size();
                break;
            }
            const unsigned code = unsigned(static_cast<unsigned char>(parse[in])) |
                                  unsigned(static_cast<unsigned char>(parse[in + 1])) << 8;
            in += 2;
            const std::size_t dist = (code & 0xFFF) + 1;
            const std::size_t end = std::min(n, at + (code >> 12) + minMatch);
            // The span the match covered: copies of the same distance wherever three bytes or more still
            // agree, literals between. The copy runs byte by byte, so it is checked byte by byte.
            while (at < end) {
                std::size_t len = 0;
                if (at >= dist)
                    while (at + len < end && bytes[at + len] == bytes[at + len - dist])
                        ++len;
                if (len >= minMatch) {
                    startItem(out, flagAt, items, true);
                    putCode(out, len, dist);
                    at += len;
                } else {
                    literal(at++);
                }
            }
        }
    }
    while (at < n)
        literal(at++);
    return out;
}

std::string lz77Pack(std::string_view data, std::string_view parse, std::size_t limit)
{
    if (!parse.empty()) {
        std::string out = lz77Repack(parse, data);
        if (out.size() <= limit)
            return out;
    }
    return lz77Compress(data);
}

Lz77Stream::Lz77Stream() : head_(std::size_t(1) << hashBits, -1) {}

void Lz77Stream::reset()
{
    std::fill(head_.begin(), head_.end(), -1);
    data_.clear();
    out_.clear(); // prev_ is kept: each place is set as it is indexed, before the chain can lead to it
    at_ = flagAt_ = 0;
    items_ = 8;
}

void Lz77Stream::append(std::string_view bytes)
{
    data_ += bytes;
    if (prev_.size() < data_.size())
        prev_.resize(std::max(data_.size(), 2 * prev_.size()));
    // A match from i covers up to i + 17 and indexes each of its positions by the three bytes from there.
    constexpr std::size_t seen = maxMatch + minMatch - 1;
    if (data_.size() >= seen)
        encode(data_.size() - seen + 1);
}

std::size_t Lz77Stream::sizeBound() const
{
    const std::size_t rest = data_.size() - at_;
    return out_.size() + rest + (rest + 7) / 8;
}

std::string Lz77Stream::finish()
{
    encode(data_.size());
    return std::move(out_);
}

std::string Lz77Stream::takeParse(std::size_t until)
{
    encode(std::min(until, data_.size()));
    return std::move(out_);
}

// Indexes the places [from, to) that have three bytes from them.
void Lz77Stream::insert(std::size_t from, std::size_t to)
{
    to = std::min(to, data_.size() + 1 > minMatch ? data_.size() + 1 - minMatch : 0);
    if (from >= to)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    unsigned h = hash3(bytes + from);
    for (std::size_t at = from;;) {
        prev_[at] = head_[h];
        head_[h] = std::int32_t(at);
        if (++at == to)
            break;
        h = nextHash3(h, bytes + at - 1);
    }
}

// Greedy: the longest match within the window, else a literal. Positions below `until` are encoded; a match
// may reach past it into bytes already there.
void Lz77Stream::encode(std::size_t until)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    const std::size_t n = data_.size();
    std::size_t i = at_;
    while (i < until) {
        std::size_t bestLen = 0, bestDist = 0;
        if (i + minMatch <= n) {
            const std::size_t limit = std::min(maxMatch, n - i);
            const unsigned char* here = bytes + i;
            // The window's first place; none before the block's start (-1 ends a chain).
            const std::int32_t oldest = std::int32_t(i > window ? i - window : 0);
            std::int32_t candidate = head_[hash3(here)];
            for (std::size_t chain = 0; candidate >= oldest && chain < maxChain; ++chain) {
                const std::size_t dist = i - std::size_t(candidate);
                const unsigned char* there = bytes + std::size_t(candidate);
                // Only a longer match counts: a candidate that differs at the best length so far cannot be one.
                if (there[bestLen] == here[bestLen]) {
                    const std::size_t len = matchLength(there, here, limit);
                    if (len > bestLen) {
                        bestLen = len;
                        bestDist = dist;
                        if (len == limit)
                            break;
                    }
                }
                candidate = prev_[std::size_t(candidate)];
            }
        }
        if (bestLen >= minMatch) {
            startItem(out_, flagAt_, items_, true);
            putCode(out_, bestLen, bestDist);
            insert(i, i + bestLen);
            i += bestLen;
        } else {
            startItem(out_, flagAt_, items_, false);
            out_.push_back(char(bytes[i]));
            insert(i, i + 1);
            ++i;
        }
    }
    at_ = i;
}

} // namespace kavrin::hlp
