/*
 * Checks reading JSON arrays by index and how array handles share the parsed block, whose
 * reference count must grow with a constructed and an assigned handle.
 */
#include "engine/io/json/EkJsonArray.h"

#include "engine/io/json/EkJsonDocument.h"
#include "tests/engine/io/json/EkJsonTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EkJsonArrayTest, ElementsInOrderAndUndefinedOutside)
{
    const CEkJsonArray a = CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":[1,\"x\",[2],{},null]}"))
                               .object()
                               .value("a")
                               .toArray();
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a.at(0).toInt(), 1);
    EXPECT_EQ(a[1].toString(), CEkString("x"));
    EXPECT_EQ(a.at(2).toArray().at(0).toInt(), 2);
    EXPECT_EQ(a.at(3).type(), EkJsonTypeObject);
    EXPECT_EQ(a.at(4).type(), EkJsonTypeNull);
    // An index outside 0 to 4 gives an undefined value, which differs from the null stored at 4.
    EXPECT_EQ(a.at(-1).type(), EkJsonTypeUndefined);
    EXPECT_EQ(a.at(5).type(), EkJsonTypeUndefined);

    const CEkJsonArray none;
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.at(0).type(), EkJsonTypeUndefined);
}

TEST(EkJsonArrayTest, ArrayRootThroughTheParser)
{
    EkParsedBlock block("[true,[]]");
    // The parsed block holds the first reference and this handle adds the second; the assigned
    // copy below makes three.
    const CEkJsonArray a(block.d, static_cast<CEkJsonPrivate::Array*>(block.d->root()));
    EXPECT_EQ(block.d->ref.load(), 2);
    CEkJsonArray copy;
    copy = a;
    EXPECT_EQ(block.d->ref.load(), 3);
    EXPECT_TRUE(copy.at(0).toBool());
    EXPECT_EQ(copy.at(1).toArray().size(), 0);
}

} // namespace
