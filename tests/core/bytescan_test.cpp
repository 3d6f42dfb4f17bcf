// Finding the first byte of a kind sixteen bytes at a time, wherever it
// stands: in a whole block, in the last bytes, in a text shorter than one.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/bytescan.h"

namespace linkfold {
namespace {

std::size_t FirstDigit(std::string_view text)
{
    return UnmarkedPrefix(text, [](ByteLanes b) { return (b >= '0') & (b <= '9'); });
}

TEST(ByteScan, TheFirstMarkedByteIsFoundWhereverItStands)
{
    for (std::size_t length = 0; length <= 50; ++length) {
        const std::string plain(length, 'x');
        ASSERT_EQ(FirstDigit(plain), length) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string text = plain;
            text[at] = '7';
            ASSERT_EQ(FirstDigit(text), at) << at << " of " << length;
            text.back() = '1';  // a later one changes nothing
            ASSERT_EQ(FirstDigit(text), at) << at << " of " << length;
        }
    }
    // Bytes above 127 are bytes like any other.
    EXPECT_EQ(UnmarkedPrefix("\xC3\xA9\xC3\xA9 caf\xE9", [](ByteLanes b) { return b == 0xE9; }), 8u);
}

}  // namespace
}  // namespace linkfold
