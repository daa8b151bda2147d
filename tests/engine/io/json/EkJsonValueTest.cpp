#include "engine/io/json/EkJsonValue.h"

#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "tests/engine/io/json/EkJsonTestSupport.h"

#include <gtest/gtest.h>

namespace {

CEkJsonObject parseObject(const std::string& json)
{
    return CEkJsonDocument::fromJson(EkJsonBytes(json)).object();
}

struct IntCase {
    const char* json;
    int expected;
};

TEST(EkJsonValueTest, ToIntOnlyForExactIntegers)
{
    const IntCase cases[] = {
        {"3.0", 3},
        {"3", 3},
        {"-3", -3},
        {"3.5", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648.0", 7},
        {"-2147483649", 7},
        {"1e300", 7},
        {"\"3\"", 7},
        {"true", 7},
        {"null", 7},
        {"[]", 7},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.json);
        const CEkJsonValue v = parseObject(std::string("{\"v\":") + c.json + "}").value("v");
        EXPECT_EQ(v.toInt(7), c.expected);
    }
}

TEST(EkJsonValueTest, ConversionsOfOtherTypesGiveTheDefault)
{
    const CEkJsonObject o = parseObject(
        "{\"n\":null,\"b\":true,\"d\":2.5,\"s\":\"t\\u00e9\\u20ac\",\"a\":[1],\"o\":{\"k\":1}}");
    const CEkJsonValue n = o.value("n"), b = o.value("b"), d = o.value("d"), s = o.value("s"),
                       a = o.value("a"), obj = o.value("o");
    EXPECT_EQ(n.type(), EkJsonTypeNull);
    EXPECT_EQ(b.type(), EkJsonTypeBool);
    EXPECT_EQ(d.type(), EkJsonTypeDouble);
    EXPECT_EQ(s.type(), EkJsonTypeString);
    EXPECT_EQ(a.type(), EkJsonTypeArray);
    EXPECT_EQ(obj.type(), EkJsonTypeObject);

    EXPECT_TRUE(b.toBool(false));
    EXPECT_TRUE(d.toBool(true));
    EXPECT_EQ(d.toDouble(9), 2.5);
    EXPECT_EQ(b.toDouble(9), 9);
    EXPECT_EQ(s.toString(), CEkString::fromUtf8("t\xC3\xA9\xE2\x82\xAC", 6));
    EXPECT_TRUE(d.toString().isNull());
    EXPECT_EQ(a.toArray().size(), 1);
    EXPECT_EQ(s.toArray().size(), 0);
    EXPECT_TRUE(obj.toObject().contains(CEkLatin1String("k")));
    EXPECT_TRUE(a.toObject().isEmpty());
    EXPECT_EQ(a.toObject().value("k").type(), EkJsonTypeUndefined);
}

TEST(EkJsonValueTest, ValuesOutliveTheirDocument)
{
    CEkJsonValue s(EkJsonTypeNull);
    CEkJsonValue nested(EkJsonTypeNull);
    {
        const CEkJsonObject o = parseObject("{\"s\":\"text\",\"o\":{\"k\":[true]}}");
        s = o.value("s");
        nested = o.value("o");
    }
    EXPECT_EQ(s.toString(), CEkString("text"));
    const CEkJsonValue copy = nested;
    EXPECT_TRUE(copy.toObject().value("k").toArray().at(0).toBool());
}

} // namespace
