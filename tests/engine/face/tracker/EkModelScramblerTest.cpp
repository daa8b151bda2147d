/*
 * Checks that the model scrambler undoes itself when run twice over one buffer, and that the
 * Python package writer scrambles to the same bytes as the engine. Both tests start from one byte
 * pattern, built here in C++ and built again by the script of the second test, so the two results
 * can be compared byte by byte.
 */
#include "engine/face/tracker/EkModelScrambler.h"

#include "tests/engine/face/tracker/EkFacePackageFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The writer test repeats this formula in Python, so the two must change together. Values wrap at
// 256: i = 7 gives 264, stored as 8.
std::vector<uint8_t> counting(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 37 + 5);
    return bytes;
}

} // namespace

TEST(EkModelScrambler, TwiceGivesBackTheBytesAndTheTailIsKept)
{
    for (size_t length : {size_t(0), size_t(1), size_t(32), size_t(33), size_t(52), size_t(53), size_t(1001)}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> original = counting(length);
        std::vector<uint8_t> bytes = original;
        EkUnscrambleModelBytes(bytes.data(), bytes.size());
        // A buffer no longer than the reserve has no block to scramble, so even a single call must
        // leave it as it was.
        if (length <= EkModelScrambleTailReserve) {
            EXPECT_EQ(bytes, original);
        } else {
            EXPECT_NE(bytes, original);
            // The last block starts before the reserve and ends 20 bytes
            // later, so the final 12 bytes are never touched.
            EXPECT_TRUE(std::equal(bytes.end() - 12, bytes.end(), original.end() - 12));
        }
        EkUnscrambleModelBytes(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, original);
    }
}

TEST(EkModelScrambler, PackageWriterScramblesAsTheEngine)
{
    CEkFacePackageFiles files;
    ASSERT_TRUE(files.write("open(at('scrambled'), 'wb').write(scramble(bytes((i * 37 + 5) % 256 "
                            "for i in range(1001))))\n"));
    std::ifstream in(files.path("scrambled"), std::ios::binary);
    std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> expected = counting(1001);
    // One operation both scrambles and unscrambles, so running it over the plain pattern gives
    // what the writer must have stored.
    EkUnscrambleModelBytes(expected.data(), expected.size());
    EXPECT_EQ(written, expected);
}
