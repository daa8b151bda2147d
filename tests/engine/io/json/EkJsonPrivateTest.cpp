#include "engine/io/json/EkJsonPrivate.h"

#include "engine/core/text/EkString.h"
#include "tests/engine/io/json/EkJsonTestSupport.h"

#include <gtest/gtest.h>

using namespace CEkJsonPrivate;

namespace {

struct KeyOrderCase {
    std::string a; // UTF-8
    bool aLatin1;
    std::string b;
    bool bLatin1;
    int sign;
};

Text textOf(const std::string& utf8, bool latin1, CEkString& holder, CEkByteArray& bytes)
{
    holder = CEkString::fromUtf8(utf8.data(), int(utf8.size()));
    if (!latin1)
        return Text::of(holder);
    bytes = holder.toLatin1();
    return Text{bytes.constData(), bytes.size(), true};
}

TEST(EkJsonPrivateTest, KeyOrderByCodeUnits)
{
    const KeyOrderCase cases[] = {
        {"a", true, "b", true, -1},
        {"", true, "a", true, -1},
        {"ab", true, "a", true, 1},
        {"B", true, "a", true, -1},
        {"\xC3\xA9", true, "\xC3\xA9", false, 0},
        {"\xC3\xA9x", false, "\xC3\xA9", true, 1},
        {"\xC3\xBF", true, "\xC4\x80", false, -1},
        {"z", true, "\xC3\xA9", true, -1},
        {"\xF0\x9F\x98\x80", false, "\xEF\xBF\xBD", false, -1},
        {"\xEE\x80\x80", false, "\xF0\x9F\x98\x80", false, 1},
        {"", false, "", true, 0},
    };
    for (const KeyOrderCase& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        CEkString ha, hb;
        CEkByteArray ba, bb;
        const Text a = textOf(c.a, c.aLatin1, ha, ba);
        const Text b = textOf(c.b, c.bLatin1, hb, bb);
        const int forward = compareText(a, b);
        const int backward = compareText(b, a);
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
    }
}

TEST(EkJsonPrivateTest, LookupIsALowerBound)
{
    EkParsedBlock block("{\"b\":1,\"d\":2,\"\xE2\x82\xAC\":3}");
    const Object* o = static_cast<const Object*>(block.root());
    struct {
        const char* key;
        int index;
        bool found;
    } cases[] = {{"a", 0, false},           {"b", 0, true},
                 {"c", 1, false},           {"d", 1, true},
                 {"e", 2, false},           {"\xE2\x82\xAC", 2, true},
                 {"\xEF\xBF\xBD", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        bool found = !c.found;
        EXPECT_EQ(o->indexOf(CEkString(c.key), &found), c.index);
        EXPECT_EQ(found, c.found);
        const CEkString wide(c.key);
        if (wide.size() == 1 && wide.at(0).unicode() < 0x100) {
            EXPECT_EQ(o->indexOfLatin1(CEkLatin1String(c.key), &found), c.index);
            EXPECT_EQ(found, c.found);
        }
    }
    EkParsedBlock empty("{}");
    bool found = true;
    EXPECT_EQ(static_cast<const Object*>(empty.root())->indexOf(CEkString("a"), &found), 0);
    EXPECT_FALSE(found);
}

// Arrays never lose elements through the value classes, but removal and
// compaction of the form work for both kinds of root.
TEST(EkJsonPrivateTest, RemovingSlotsAndCompactingAnArrayRoot)
{
    EkParsedBlock block("[1.5,\"text\",7,[true],\"\xE2\x82\xAC\",null]");
    Base* root = block.d->root();
    const int sizeBefore = int(root->size);
    root->removeItems(1, 2);
    EXPECT_EQ(root->length(), 4);
    EXPECT_EQ(int(root->size), sizeBefore);
    root->removeItems(3, 1); // the last slot
    EXPECT_EQ(root->length(), 3);
    EXPECT_EQ(block.write(true), "[1.5,[true],\"\xE2\x82\xAC\"]");

    block.d->compactionCounter = 1;
    block.d->compact();
    EXPECT_EQ(block.d->compactionCounter, 0u);
    // Header, 8 for 1.5, 16 for the nested array, 8 for the text, the table.
    EXPECT_EQ(block.d->root()->size, 12u + 8 + 16 + 8 + 12);
    EXPECT_EQ(block.d->alloc, 8 + 56);
    EXPECT_EQ(block.write(true), "[1.5,[true],\"\xE2\x82\xAC\"]");
}

} // namespace
