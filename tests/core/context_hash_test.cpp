#include "topics/context_hash.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(ContextHash, KnownValues)
{
    const struct {
        const char* id;
        std::uint32_t hash;
    } rows[] = {
        {"", 1},
        {"Top", 0x00010959},       // 36*43*43 + 31*43 + 32
        {"top", 0x00010959},       // letters ignore case
        {"t00000000", 0x4ef9c604}, // wraps past 32 bits
        {"t00000001", 0x4ef9c5fb},
        {"t00000002", 0x4ef9c5fc},
        {"1", 1},
        {"0", 10},
        {"._", 12 * 43 + 13},
    };
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<std::uint32_t>(contextHash(row.id)), row.hash) << row.id;
}

TEST(ContextHash, BytesWithoutAValueArePassedOver)
{
    EXPECT_EQ(contextHash("a-b"), contextHash("ab"));
    EXPECT_EQ(contextHash("a b"), contextHash("ab"));
}

// Two IDs of the same length whose letter values differ by +1, -14, +9, +12, 0, -20, +16 from the left:
// 1*43^6 - 14*43^5 + 9*43^4 + 12*43^3 + 0*43^2 - 20*43 + 16
//   = 6321363049 - 2058118202 + 30769209 + 954084 - 860 + 16 = 4294967296 = 2^32,
// so in 32-bit arithmetic they hash alike.
TEST(ContextHash, DifferentIdsCanClash)
{
    EXPECT_EQ(static_cast<std::uint32_t>(contextHash("BAJMAAQ")), 0x187c2133u);
    EXPECT_EQ(static_cast<std::uint32_t>(contextHash("AOAAAUA")), 0x187c2133u);
    EXPECT_NE(contextHash("BAJMAAQ"), contextHash("AOAAAUB"));
}

} // namespace
} // namespace kavrin
