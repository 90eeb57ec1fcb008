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

unsigned hash3(const unsigned char* p)
{
    return ((unsigned(p[0]) << 10) ^ (unsigned(p[1]) << 5) ^ unsigned(p[2])) & ((1u << hashBits) - 1);
}
} // namespace

std::string lz77Compress(std::string_view data)
{
    Lz77Stream stream;
    stream.append(data);
    return stream.finish();
}

Lz77Stream::Lz77Stream() : head_(std::size_t(1) << hashBits, -1) {}

void Lz77Stream::reset()
{
    std::fill(head_.begin(), head_.end(), -1);
    data_.clear();
    out_.clear();
    prev_.clear();
    at_ = flagAt_ = 0;
    items_ = 8;
}

void Lz77Stream::append(std::string_view bytes)
{
    data_ += bytes;
    prev_.resize(data_.size(), -1);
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

void Lz77Stream::insert(std::size_t at)
{
    if (at + minMatch <= data_.size()) {
        const unsigned h = hash3(reinterpret_cast<const unsigned char*>(data_.data()) + at);
        prev_[at] = head_[h];
        head_[h] = std::int32_t(at);
    }
}

// Greedy: the longest match within the window, else a literal. Positions below `until` are encoded; a match
// may reach past it into bytes already there.
void Lz77Stream::encode(std::size_t until)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    const std::size_t n = data_.size();
    auto startItem = [&](bool code) {
        if (items_ == 8) {
            flagAt_ = out_.size();
            out_.push_back(0);
            items_ = 0;
        }
        if (code)
            out_[flagAt_] = char(out_[flagAt_] | (1 << items_));
        ++items_;
    };
    std::size_t i = at_;
    while (i < until) {
        std::size_t bestLen = 0, bestDist = 0;
        if (i + minMatch <= n) {
            const std::size_t limit = std::min(maxMatch, n - i);
            const unsigned char* here = bytes + i;
            std::int32_t candidate = head_[hash3(here)];
            for (std::size_t chain = 0; candidate >= 0 && chain < maxChain; ++chain) {
                const std::size_t dist = i - std::size_t(candidate);
                if (dist > window)
                    break;
                const unsigned char* there = bytes + std::size_t(candidate);
                // Only a longer match counts: a candidate that differs at the best length so far cannot be one.
                if (there[bestLen] == here[bestLen] || bestLen == 0) {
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
            startItem(true);
            const unsigned code = unsigned((bestLen - minMatch) << 12) | unsigned(bestDist - 1);
            out_.push_back(char(code & 0xFF));
            out_.push_back(char(code >> 8));
            for (std::size_t k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            startItem(false);
            out_.push_back(char(bytes[i]));
            insert(i);
            ++i;
        }
    }
    at_ = i;
}

} // namespace kavrin::hlp
