/*
 * Checks the SHA-1 class against published digests, against Python's hashlib on generated data,
 * and for what happens when data arrives after the result was taken. The data goes in through one
 * helper that cuts it into pieces, so the same input can be hashed whole or split.
 */
#include "engine/render/api/EkSha1Hash.h"

#include "tests/support/EkTestBytes.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

namespace {

// The piece size must be above zero, or the loop would not advance. Empty data adds nothing, so
// the result then comes from a fresh hash.
std::string sha1Hex(const std::string& data, size_t pieceSize)
{
    CEkSha1Hash hash;
    for (size_t at = 0; at < data.size(); at += pieceSize)
        hash.AddData(data.data() + at, int64_t(std::min(pieceSize, data.size() - at)));
    return EkTestBytes(hash.Result().toHex());
}

} // namespace

TEST(EkSha1Hash, MatchesTheStandardVectors)
{
    struct Vector {
        std::string data;
        const char* digest;
    };
    const Vector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors) {
        // Whole, and in pieces that straddle the 64-byte blocks.
        EXPECT_EQ(sha1Hex(v.data, v.data.size() + 1), v.digest) << v.data.size();
        // Nine pieces of 7 end at byte 63, so the tenth crosses the first block boundary.
        EXPECT_EQ(sha1Hex(v.data, 7), v.digest) << v.data.size();
    }
}

TEST(EkSha1Hash, MatchesPythonOnRandomData)
{
    const std::string path = EkFreshTestFolder() + "/data";
    // The fixed seed produces the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20999);
    // Padding adds at least nine bytes: 55 + 9 = 64 still fits one block, while 56 needs a second.
    // 119 and 120 repeat this one block later.
    for (size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 4097u, 100003u}) {
        std::string data(length, '\0');
        for (char& c : data)
            c = char(random());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Python reads it.
        std::ofstream(path, std::ios::binary) << data;
        const std::string reference = EkReadCommandOutput(
            EkPythonCommand("import hashlib, sys; "
                            "print(hashlib.sha1(open(sys.argv[1], 'rb').read()).hexdigest())",
                            "'" + path + "'"));
        EXPECT_EQ(sha1Hex(data, 1000) + "\n", reference) << length;
    }
}

TEST(EkSha1Hash, ResultIsComputedOnceAndKept)
{
    CEkSha1Hash hash;
    hash.AddData("abc", 3);
    const CEkByteArray first = hash.Result();
    // Bytes added after the result must not change it. Init starts over, and the digest is then
    // that of empty input.
    hash.AddData("more", 4);
    EXPECT_EQ(EkTestBytes(hash.Result()), EkTestBytes(first));
    EXPECT_EQ(first.size(), 20);
    hash.Init();
    EXPECT_EQ(EkTestBytes(hash.Result().toHex()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
