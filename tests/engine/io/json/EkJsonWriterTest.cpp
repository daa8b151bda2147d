#include "engine/io/json/EkJsonWriter.h"

#include "tests/engine/io/json/EkJsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace CEkJsonPrivate;

namespace {

struct WriteCase {
    std::string json;
    std::string compact;
    std::string indented;
};

TEST(EkJsonWriterTest, CompactAndIndentedBytes)
{
    const WriteCase cases[] = {
        {"[]", "[]", "[\n]\n"},
        {"{}", "{}", "{\n}\n"},
        {"{\"a\":1,\"b\":[true,null]}", "{\"a\":1,\"b\":[true,null]}",
         "{\n    \"a\": 1,\n    \"b\": [\n        true,\n        null\n    ]\n}\n"},
        {" [ {} , [ ] , false ] ", "[{},[],false]",
         "[\n    {\n    },\n    [\n    ],\n    false\n]\n"},
        {"{\"b\":1,\"a\":2,\"B\":3}", "{\"B\":3,\"a\":2,\"b\":1}",
         "{\n    \"B\": 3,\n    \"a\": 2,\n    \"b\": 1\n}\n"},
        {"[[[\"x\"]]]", "[[[\"x\"]]]",
         "[\n    [\n        [\n            \"x\"\n        ]\n    ]\n]\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.json);
        EkParsedBlock block(c.json);
        ASSERT_NE(block.d, nullptr);
        EXPECT_EQ(block.write(true), c.compact);
        EXPECT_EQ(block.write(false), c.indented);
    }
}

TEST(EkJsonWriterTest, IndentationStartsAtTheGivenLevel)
{
    EkParsedBlock block("{\"a\":[1]}");
    EXPECT_EQ(block.write(false, 1), "{\n        \"a\": [\n            1\n        ]\n    }\n");
}

TEST(EkJsonWriterTest, AppendsToTheOutput)
{
    EkParsedBlock block("[1]");
    CEkByteArray out("head:");
    const CEkByteArray shared = out;
    CEkJsonWriter::arrayToJson(block.array(), out, 0, true);
    EXPECT_EQ(EkStd(out), "head:[1]");
    EXPECT_EQ(EkStd(shared), "head:");
    CEkByteArray empty;
    CEkJsonWriter::objectToJson(nullptr, empty, 0, true);
    EXPECT_EQ(EkStd(empty), "{}");
}

struct NumberText {
    const char* json;
    const char* written;
};

TEST(EkJsonWriterTest, NumbersAsIntegersOrSeventeenDigits)
{
    const NumberText cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"-0.0", "-0"},
        {"42", "42"},
        {"42.0", "42"},
        {"33554431", "33554431"},
        {"33554432", "33554432"},
        {"-33554432", "-33554432"},
        {"0.1", "0.10000000000000001"},
        {"1.5", "1.5"},
        {"1e100", "1e+100"},
        {"123456789012345678", "1.2345678901234568e+17"},
        {"0.0001", "0.0001"},
        {"0.00001", "1.0000000000000001e-05"},
    };
    for (const NumberText& c : cases) {
        SCOPED_TRACE(c.json);
        EkParsedBlock block(std::string("[") + c.json + "]");
        EXPECT_EQ(block.write(true), std::string("[") + c.written + "]");
    }
}

// Numbers are formatted with the standard library's shortest-path routine for
// speed; it must agree with the C library's "%.17g" digit for digit.
TEST(EkJsonWriterTest, DoublesAgreeWithPrintf)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double d;
        const uint64_t bits = random();
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d) || (d > -33554432 && d < 33554432 && d == std::floor(d)))
            continue;
        const CEkByteArray printed = CEkByteArray::number(d, 'g', 17);
        EkParsedBlock block("[" + EkStd(printed) + "]");
        ASSERT_NE(block.d, nullptr);
        ASSERT_EQ(block.write(true), "[" + EkStd(printed) + "]");
    }
}

TEST(EkJsonWriterTest, NonFiniteNumbersAreWrittenAsNull)
{
    EkParsedBlock block("[1.5,2.5,3.5]");
    ASSERT_NE(block.d, nullptr);
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 3; ++i)
        std::memcpy(block.d->root()->start() + block.array()->at(i).offset(), &values[i], 8);
    EXPECT_EQ(block.write(true), "[null,null,null]");
}

struct EscapeCase {
    std::string json; // string contents as parsed
    std::string written;
};

TEST(EkJsonWriterTest, Escaping)
{
    const EscapeCase cases[] = {
        {"\\\"\\\\\\/", "\\\"\\\\/"},
        {"\\b\\f\\n\\r\\t", "\\b\\f\\n\\r\\t"},
        {"\\u0000\\u0001\\u001F\\u007f", "\\u0000\\u0001\\u001f\x7F"},
        {"a\nb\x01", "a\\nb\\u0001"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\\u00e9\\u0080", "\xC3\xA9\xC2\x80"},
        {"\xE2\x82\xAC\\u20ac", "\xE2\x82\xAC\xE2\x82\xAC"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\\uD83Dx", "?x"},
        {"\\uDE00\\uD83D", "??"},
        {"x\\uD83D", "x?"},
        {"\\uFFFF", "\xEF\xBF\xBF"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Both as a value and as a key.
        EkParsedBlock block("{\"" + c.json + "\":\"" + c.json + "\"}");
        ASSERT_NE(block.d, nullptr);
        EXPECT_EQ(block.write(true), "{\"" + c.written + "\":\"" + c.written + "\"}");
    }
}

TEST(EkJsonWriterTest, KeysInCodeUnitOrder)
{
    // U+FFFD sorts above the surrogates of U+1F600 by code unit (not by code
    // point); é (Latin-1 form) sorts below € (UTF-16 form); prefixes first.
    EkParsedBlock block("{\"\xEF\xBF\xBD\":1,\"\xF0\x9F\x98\x80\":2,\"\xE2\x82\xAC\":3,"
                        "\"\xC3\xA9\":4,\"ab\":5,\"a\":6,\"\":7,\"Z\":8}");
    ASSERT_NE(block.d, nullptr);
    EXPECT_EQ(block.write(true),
              "{\"\":7,\"Z\":8,\"a\":6,\"ab\":5,\"\xC3\xA9\":4,\"\xE2\x82\xAC\":3,"
              "\"\xF0\x9F\x98\x80\":2,\"\xEF\xBF\xBD\":1}");
}

} // namespace
