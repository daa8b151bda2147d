#include "engine/core/text/EkByteArray.h"

#include "tests/support/EkTestBytes.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs a python3 expression that yields bytes and returns what it wrote
// (remembered per expression). `payload` names the data; `prefixed(size,
// data)` puts the 4-byte big-endian size in front of zlib's compression.
std::string python(const std::string& expression)
{
    static std::map<std::string, std::string> made;
    if (const auto known = made.find(expression); known != made.end())
        return known->second;
    const std::string script = "import sys, struct, zlib\n"
                               "payload = bytes(range(256)) * 400\n"
                               "def prefixed(size, data):\n"
                               "    return struct.pack('>I', size) + zlib.compress(data)\n"
                               "sys.stdout.buffer.write(" +
                               expression + ")\n";
    int status = 0;
    const std::string out = EkReadCommandOutput(EkPythonCommand(script), &status);
    EXPECT_EQ(status, 0) << expression;
    return made[expression] = out;
}

std::string payload(int repeats = 400)
{
    std::string bytes;
    for (int i = 0; i < repeats; ++i)
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    return bytes;
}

CEkByteArray uncompress(const std::string& input)
{
    return EkUncompress(reinterpret_cast<const unsigned char*>(input.data()), int(input.size()));
}

} // namespace

TEST(EkUncompress, InflatesPayloadsMadeByPythonsZlib)
{
    struct Case {
        const char* name;
        std::string expression;
        std::string expected;
    };
    const Case cases[] = {
        {"correct size prefix", "prefixed(len(payload), payload)", payload()},
        {"prefix too small: the buffer doubles", "prefixed(10, payload)", payload()},
        {"prefix too large", "prefixed(len(payload) * 3, payload)", payload()},
        {"declared size 0", "prefixed(0, b'abc')", "abc"},
        {"empty payload", "prefixed(0, b'')", ""},
    };
    for (const Case& c : cases) {
        EkLogCapture capture;
        const CEkByteArray result = uncompress(python(c.expression));
        EXPECT_FALSE(result.isNull()) << c.name;
        EXPECT_EQ(EkTestBytes(result), c.expected) << c.name;
        EXPECT_EQ(result.constData()[result.size()], '\0') << c.name;
        EXPECT_TRUE(capture.messages().empty()) << c.name << ": " << capture.text();
    }
}

TEST(EkUncompress, FailuresLogOneWarningAndGiveNull)
{
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> log;
    };
    const std::string whole = python("prefixed(len(payload), payload)");
    const Case cases[] = {
        {"truncated stream",
         whole.substr(0, whole.size() / 2),
         {"EkUncompress: Z_DATA_ERROR: Input data is corrupted\n"}},
        {"damaged stream",
         python("prefixed(3, b'abc')[:6] + b'garbage'"),
         {"EkUncompress: Z_DATA_ERROR: Input data is corrupted\n"}},
        {"four zero bytes", std::string(4, '\0'), {}},
        {"four other bytes",
         std::string("\0\0\0\1", 4),
         {"EkUncompress: Input data is corrupted\n"}},
        {"three bytes", std::string(3, '\0'), {"EkUncompress: Input data is corrupted\n"}},
        {"size at the array limit",
         "\x7f\xff\xff\xe7" + whole.substr(4),
         {"EkUncompress: Input data is corrupted\n"}},
        // Nine bytes claiming about 2 GB: a cut stream, refused without a large buffer.
        {"nine bytes claiming 2 GB",
         "\x7f\xff\xff\x00" + whole.substr(4, 5),
         {"EkUncompress: Z_DATA_ERROR: Input data is corrupted\n"}},
    };
    for (const Case& c : cases) {
        EkLogCapture capture;
        EXPECT_TRUE(uncompress(c.input).isNull()) << c.name;
        EXPECT_EQ(capture.messages(), c.log) << c.name;
    }

    EkLogCapture capture;
    EXPECT_TRUE(EkUncompress(nullptr, 10).isNull());
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"EkUncompress: Data is null\n"});
    capture.clear();
    // A negative byte count is no input at all, never a length to read.
    EXPECT_TRUE(uncompress(whole.substr(0, 0)).isNull());
    EXPECT_TRUE(EkUncompress(reinterpret_cast<const unsigned char*>(whole.data()), -5).isNull());
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>(2, "EkUncompress: Input data is corrupted\n"));
}

TEST(EkUncompress, FirstBufferIsBoundedByWhatTheInputCanExpandTo)
{
    // A complete stream of 8 bytes whose prefix claims about 2 GB: the first
    // buffer (the result keeps its capacity) stays near 1032 bytes per input byte.
    const std::string input = python("struct.pack('>I', 0x7fffff00) + zlib.compress(b'')");
    ASSERT_EQ(input.size(), 12u);
    const CEkByteArray result = uncompress(input);
    EXPECT_FALSE(result.isNull());
    EXPECT_EQ(result.size(), 0);
    EXPECT_LE(result.capacity(), 8 * 1032 + 1);

    // With an honest prefix the first buffer is exactly the declared size.
    const CEkByteArray honest = uncompress(python("prefixed(len(payload), payload)"));
    EXPECT_EQ(honest.capacity(), 102400);
}
