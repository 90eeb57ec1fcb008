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

} // namespace
} // namespace kavrin
