/*
 * Checks the document as the link between JSON text, the binary block and the object handles that
 * look into it. Text is parsed into a block, objects are taken from it or edited, and a new
 * document is built from them and written out again. Handles share blocks by reference, so the
 * tests also make sure that editing one handle leaves the document it came from unchanged. The
 * last test repeats this with generated documents.
 */
#include "engine/io/json/EkJsonDocument.h"

#include "tests/engine/io/json/EkJsonTestSupport.h"
#include "tests/support/EkJsonTestDocuments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(EkJsonDocumentTest, FromJsonReportsTheError)
{
    CEkJsonParseError error;
    // Both fields start out wrong, so the zeros below prove that a successful parse resets them.
    error.offset = 5;
    error.error = 9;
    const CEkJsonDocument ok = CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":1}"), &error);
    EXPECT_FALSE(ok.isNull());
    EXPECT_TRUE(ok.isObject());
    EXPECT_EQ(error.offset, 0);
    EXPECT_EQ(error.error, EkJsonErrorNone);

    const CEkJsonDocument bad = CEkJsonDocument::fromJson(EkJsonBytes("[1 2]"), &error);
    EXPECT_TRUE(bad.isNull());
    EXPECT_FALSE(bad.isObject());
    EXPECT_TRUE(bad.object().isEmpty());
    // The offset counts the bytes consumed, the offending one included: the 2 is the fourth byte.
    EXPECT_EQ(error.offset, 4);
    EXPECT_EQ(error.error, EkJsonErrorMissingComma);
    EXPECT_TRUE(bad.toJson().isNull());
    EXPECT_TRUE(CEkJsonDocument::fromJson(CEkByteArray()).isNull());
}

TEST(EkJsonDocumentTest, ArrayRootIsNotAnObject)
{
    const CEkJsonDocument doc = CEkJsonDocument::fromJson(EkJsonBytes("[]"));
    EXPECT_FALSE(doc.isNull());
    EXPECT_FALSE(doc.isObject());
    EXPECT_TRUE(doc.object().isEmpty());
    EXPECT_EQ(EkStd(doc.toJson()), "[\n]\n");
}

TEST(EkJsonDocumentTest, DocumentFromAnObject)
{
    EXPECT_EQ(EkStd(CEkJsonDocument(CEkJsonObject()).toJson()), "{\n}\n");

    const CEkJsonDocument doc =
        CEkJsonDocument::fromJson(EkJsonBytes("{\"a\":{\"x\":[1]},\"b\":2,\"c\":3}"));
    // The root without holes: the same block.
    const CEkJsonDocument same(doc.object());
    EXPECT_EQ(EkStd(same.toJson()), EkStd(doc.toJson()));
    // A nested object: a block of its own with the object as root.
    const CEkJsonDocument nested(doc.object().value("a").toObject());
    EXPECT_EQ(EkStd(nested.toJson()), "{\n    \"x\": [\n        1\n    ]\n}\n");
    // With holes: a compacted copy without the removed member.
    CEkJsonObject edited = doc.object();
    edited.take(CEkString("b"));
    const CEkJsonDocument compacted(edited);
    EXPECT_EQ(
        EkStd(compacted.toJson()),
        "{\n    \"a\": {\n        \"x\": [\n            1\n        ]\n    },\n    \"c\": 3\n}\n");
    // The document shared the block with the edited object, so the removal must have gone into a
    // copy.
    EXPECT_TRUE(doc.object().contains(CEkString("b")));

    CEkJsonDocument assigned;
    assigned = compacted;
    assigned = assigned;
    EXPECT_EQ(EkStd(assigned.toJson()), EkStd(compacted.toJson()));
}

// Text to binary to text to binary: the second block is a fixed point, and
// compacting a block with holes keeps every remaining value.
TEST(EkJsonDocumentTest, ValuesSurviveTheBinaryRoundTrip)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const std::string original = EkJsonGenerator(seed).document();
        EkParsedBlock first(original);
        ASSERT_NE(first.d, nullptr) << original;
        const std::string text = first.write(true);
        // The second block comes from the compact text and the third from the other layout, so the
        // layout must leave no trace in the binary form.
        EkParsedBlock second(text);
        ASSERT_NE(second.d, nullptr) << text;
        EkParsedBlock third(second.write(false));
        ASSERT_NE(third.d, nullptr);
        // The sizes must agree first, because the comparison below reads that many bytes from both
        // blocks.
        ASSERT_EQ(second.d->alloc, third.d->alloc);
        EXPECT_EQ(std::memcmp(second.d->raw, third.d->raw, size_t(second.d->alloc)), 0);

        // Take every other member, then compact: the rest keep their values.
        const auto* root = static_cast<const CEkJsonPrivate::Object*>(first.root());
        // The keys are copied out as strings before anything is removed, so they do not depend on
        // the edited block.
        std::vector<CEkString> keys;
        for (int i = 0; i < root->length(); ++i)
            keys.push_back(CEkJsonPrivate::textToString(root->entryAt(i)->key()));
        const CEkJsonObject parsed(first.d, static_cast<CEkJsonPrivate::Object*>(first.d->root()));
        // Both handles start on the same block; the first removal has to separate them, which
        // keeps the parsed one intact as the reference.
        CEkJsonObject edited = parsed;
        for (size_t i = 0; i < keys.size(); i += 2)
            EXPECT_NE(edited.take(keys[i]).type(), EkJsonTypeUndefined);
        edited.compact();
        for (size_t i = 0; i < keys.size(); ++i) {
            const CEkJsonValue before = parsed.value(keys[i]);
            const CEkJsonValue after = edited.value(keys[i]);
            if (i % 2 == 0) {
                EXPECT_EQ(after.type(), EkJsonTypeUndefined);
                continue;
            }
            ASSERT_EQ(after.type(), before.type());
            // Every conversion is compared whatever the type is, since one that does not fit must
            // also give the same result on both sides.
            EXPECT_EQ(after.toBool(), before.toBool());
            EXPECT_EQ(after.toDouble(), before.toDouble());
            EXPECT_EQ(after.toString(), before.toString());
            EXPECT_EQ(after.toArray().size(), before.toArray().size());
            EXPECT_EQ(EkStd(CEkJsonDocument(after.toObject()).toJson()),
                      EkStd(CEkJsonDocument(before.toObject()).toJson()));
        }
    }
}

} // namespace
