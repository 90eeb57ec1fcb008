#pragma once
// Ends a format library writer and reads its file back, failing the test on any fault.
#include "hlp/hlp_format.h"
#include "support/hlp_reader.h"

#include <gtest/gtest.h>

namespace kavrin::test {

// A written help file's bytes read back.
inline HlpFile readBack(std::string_view bytes)
{
    std::string error;
    const auto file = readHlp(bytes, error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(HlpFile{});
}

inline HlpFile readBack(hlp::HelpFileWriter& writer)
{
    const std::optional<std::string> bytes = writer.finish();
    EXPECT_TRUE(bytes.has_value());
    return readBack(bytes.value_or(""));
}

} // namespace kavrin::test
