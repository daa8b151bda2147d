/*
 * Checks object handles over a binary JSON block: lookup, removal, compaction and making the block
 * private. Several handles can share one block, so a removal or a detach must first copy a shared
 * block and then work on the copy. Removals leave holes that are counted in the block until a
 * compaction rewrites it and sets the counter back to zero. A helper derived from the handle class
 * exposes the block, which lets the tests compare addresses, reference counts and sizes.
 */
#include "engine/io/json/EkJsonObject.h"

#include "engine/io/json/EkJsonDocument.h"
#include "tests/engine/io/json/EkJsonTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks at the block behind a handle.
class ObjectPeek : public CEkJsonObject {
public:
    // The pointer takes no reference, so looking does not disturb the counts under test; it is
    // valid only while a handle keeps the block.
    static CEkJsonPrivate::Data* block(const CEkJsonObject& o)
    {
        return static_cast<const ObjectPeek&>(o).d;
    }
    static const CEkJsonPrivate::Base* container(const CEkJsonObject& o)
    {
        return static_cast<const ObjectPeek&>(o).base;
    }
};

// Starting at 1000 keeps the keys at four digits for up to 9000 members, so they all take the same
// space. A count of 2 gives {"k1000":0,"k1001":1}.
std::string membersJson(int count)
{
    std::string json = "{";
    for (int i = 0; i < count; ++i)
        json += (i ? ",\"k" : "\"k") + std::to_string(1000 + i) + "\":" + std::to_string(i);
    return json + "}";
}

CEkString key(int i)
{
    return CEkString(("k" + std::to_string(1000 + i)).c_str());
}

TEST(EkJsonObjectTest, LookupByEitherKeyForm)
{
    const CEkJsonObject o =
        CEkJsonDocument::fromJson(
            EkJsonBytes("{\"b\":1,\"\xC3\xA9t\xC3\xA9\":2,\"\xE2\x82\xAC\":3,\"a\":4}"))
            .object();
    EXPECT_FALSE(o.isEmpty());
    EXPECT_EQ(o.value(CEkLatin1String("b")).toInt(), 1);
    // These five UTF-8 bytes are three characters, and the next lookup finds the same member by
    // its three Latin-1 bytes.
    EXPECT_EQ(o.value(CEkString::fromUtf8("\xC3\xA9t\xC3\xA9", 5)).toInt(), 2);
    EXPECT_EQ(o.value(CEkLatin1String("\xE9t\xE9")).toInt(), 2);
    EXPECT_EQ(o.value(CEkString::fromUtf8("\xE2\x82\xAC", 3)).toInt(), 3);
    EXPECT_TRUE(o.contains(CEkString("a")));
    EXPECT_FALSE(o.contains(CEkString("c")));
    EXPECT_FALSE(o.contains(CEkLatin1String("")));
    EXPECT_EQ(o.value(CEkString("c")).type(), EkJsonTypeUndefined);

    const CEkJsonObject none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.contains(CEkString("a")));
    EXPECT_FALSE(none.contains(CEkLatin1String("a")));
    EXPECT_EQ(none.value(CEkString("a")).type(), EkJsonTypeUndefined);
    EXPECT_EQ(none.value(CEkLatin1String("a")).type(), EkJsonTypeUndefined);
    EXPECT_TRUE(CEkJsonDocument::fromJson(EkJsonBytes("{}")).object().isEmpty());
}

TEST(EkJsonObjectTest, NestedObjectOutlivesTheDocument)
{
    CEkJsonObject inner;
    {
        const CEkJsonDocument doc = CEkJsonDocument::fromJson(EkJsonBytes("{\"o\":{\"x\":\"y\"}}"));
        inner = doc.object().value("o").toObject();
    }
    // The document and the temporaries are gone, so the nested handle alone keeps the whole block
    // alive.
    EXPECT_EQ(ObjectPeek::block(inner)->ref.load(), 1);
    EXPECT_EQ(inner.value("x").toString(), CEkString("y"));
}

TEST(EkJsonObjectTest, TakeCopiesASharedBlock)
{
    const CEkJsonDocument doc = CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":[1],\"b\":2}"));
    CEkJsonObject o = doc.object();
    const CEkJsonValue taken = o.take(CEkString("a"));
    EXPECT_EQ(taken.toArray().at(0).toInt(), 1);
    EXPECT_FALSE(o.contains(CEkString("a")));
    EXPECT_EQ(o.value("b").toInt(), 2);
    EXPECT_TRUE(doc.object().contains(CEkString("a")));
    // The document still refers to the old block, so the removal had to move this handle to a
    // copy.
    EXPECT_NE(ObjectPeek::block(o), ObjectPeek::block(doc.object()));
    EXPECT_EQ(o.take(CEkString("missing")).type(), EkJsonTypeUndefined);
    EXPECT_EQ(CEkJsonObject().take(CEkString("a")).type(), EkJsonTypeUndefined);
}

// Pairs a member count with the number of the removal, counted from 1, that triggers the first
// compaction.
struct CompactionCase {
    int members;
    int firstCompactingRemoval;
};

TEST(EkJsonObjectTest, CompactsAfterEnoughRemovals)
{
    // Both cases fit a threshold of more than 32 removals that also reach half the members left,
    // rounded down. Of 40, the 33rd is the first above 32. Of 200, 66 removals leave 134 with a
    // half of 67, which is not enough; the 67th leaves 133 with a half of 66.
    const CompactionCase cases[] = {{40, 33}, {200, 67}};
    for (const CompactionCase& c : cases) {
        SCOPED_TRACE(c.members);
        CEkJsonObject o = CEkJsonDocument::fromJson(EkJsonBytes(membersJson(c.members))).object();
        for (int removal = 1; removal <= c.firstCompactingRemoval; ++removal) {
            EXPECT_EQ(o.take(key(removal - 1)).toInt(), removal - 1);
            const unsigned counter = ObjectPeek::block(o)->compactionCounter;
            EXPECT_EQ(counter, removal == c.firstCompactingRemoval ? 0u : unsigned(removal));
        }
        const int left = c.members - c.firstCompactingRemoval;
        const CEkJsonPrivate::Data* d = ObjectPeek::block(o);
        // Eight bytes of block header and twelve of container header, then per member a 12-byte
        // entry and a 4-byte table slot. The entry is a 4-byte value word plus the key, 2 + 5
        // bytes padded to 8. Seven members left give 132.
        EXPECT_EQ(d->alloc, 8 + 12 + left * (12 + 4));
        for (int i = c.firstCompactingRemoval; i < c.members; ++i)
            EXPECT_EQ(o.value(key(i)).toInt(), i);
    }
}

// Removing from a nested object whose block nothing else shares must keep
// showing that object, also when the removals lead to a compaction.
TEST(EkJsonObjectTest, RemovalsFromANestedObjectKeepItsMembers)
{
    CEkJsonObject inner;
    {
        // The leading member and the outer object keep the nested one away from the start of the
        // block, so a handle that slipped to the root would show.
        const CEkJsonDocument doc =
            CEkJsonDocument::fromJson(EkJsonBytes("{\"before\":1,\"o\":" + membersJson(40) + "}"));
        inner = doc.object().value("o").toObject();
    }
    // Going to 36 passes the 33rd removal, where forty members compact in the test above, so the
    // last ones work on the compacted block.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(inner.take(key(i)).toInt(), i);
    EXPECT_FALSE(inner.contains(CEkString("before")));
    for (int i = 36; i < 40; ++i)
        EXPECT_EQ(inner.value(key(i)).toInt(), i);
    EXPECT_EQ(
        EkStd(CEkJsonDocument(inner).toJson()),
        "{\n    \"k1036\": 36,\n    \"k1037\": 37,\n    \"k1038\": 38,\n    \"k1039\": 39\n}\n");
}

TEST(EkJsonObjectTest, DetachMakesTheBlockItsOwn)
{
    CEkJsonObject empty;
    ASSERT_TRUE(empty.detach(100));
    EXPECT_TRUE(empty.isEmpty());
    // A handle without a block gets a new one: the requested 100 bytes plus 8 for the block
    // header, 12 for the container and one more 4-byte word.
    EXPECT_EQ(ObjectPeek::block(empty)->alloc, 100 + 24);

    const CEkJsonDocument doc = CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":{\"b\":true}}"));
    CEkJsonObject root = doc.object();
    const CEkJsonPrivate::Data* shared = ObjectPeek::block(root);
    ASSERT_TRUE(root.detach(0));
    EXPECT_NE(ObjectPeek::block(root), shared);
    EXPECT_EQ(ObjectPeek::block(root)->ref.load(), 1);
    // Unshared root with room enough: kept as it is.
    const CEkJsonPrivate::Data* own = ObjectPeek::block(root);
    ASSERT_TRUE(root.detach(0));
    EXPECT_EQ(ObjectPeek::block(root), own);
    // More room: max(size + max(r, 128), min(2 x size, limit)).
    const int size = 8 + int(ObjectPeek::container(root)->size);
    ASSERT_TRUE(root.detach(10));
    EXPECT_EQ(ObjectPeek::block(root)->alloc, std::max(size + 128, 2 * size));
    EXPECT_TRUE(root.value("a").toObject().value("b").toBool());
}

TEST(EkJsonObjectTest, RefusesBlocksBeyondTheLimit)
{
    EkLogCapture log;
    CEkJsonObject o;
    // The request alone is already the largest 27-bit number, so nothing is left for the headers.
    EXPECT_FALSE(o.detach(0x7FFFFFF));
    EXPECT_TRUE(log.contains("CEkJson: Document too large to store in data structure"));
    EXPECT_EQ(ObjectPeek::block(o), nullptr);

    log.clear();
    CEkJsonObject parsed = CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":1}")).object();
    const CEkJsonPrivate::Data* before = ObjectPeek::block(parsed);
    EXPECT_FALSE(parsed.detach(0x7FFFFFF));
    EXPECT_TRUE(log.contains("CEkJson: Document too large to store in data structure"));
    // A failed detach must leave the handle on its old block, still readable.
    EXPECT_EQ(ObjectPeek::block(parsed), before);
    EXPECT_EQ(parsed.value("a").toInt(), 1);
}

} // namespace
