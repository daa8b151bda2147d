// Laid-out texts by layout key: what splits a key, the rebuild thresholds of
// a text track's entry, and the least-recently-used list of eight layouts.
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"

#include "tests/engine/storyboard/effects/text/EkTextTrackTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The scale passed on is the font size over the 256 reference size, so a size of 128 gives 0.5 and
// lengths in scene units double in the key.
SEkTextLayoutKey keyOf(const SEkStoryboardTextLayout& layout, const char* text = "Ab")
{
    SEkTextLayoutKey key;
    EkMakeTextLayoutKey(CEkString(text), layout, float(layout.fontSize) / 256.0f, &key);
    return key;
}

// Entry keys are compared with matches(), which tolerates small differences, while the layout keys
// from keyOf are compared with ==.
SEkLayoutEntryKey entryKeyOf(const SEkStoryboardTextLayout& layout, float renderScale = 1.0f)
{
    SEkLayoutEntryKey key;
    EkMakeLayoutEntryKey(CEkString("Ab"), layout, CEkString("/assets/"), renderScale, &key);
    return key;
}

// Makes a new object on each call and returns it raw; the caller must put it into a CEkCountedRef
// at once.
CEkPlatformTextLayout* anyLayout()
{
    return new CEkPlatformTextLayout(CEkString("x"), nullptr, SEkTextLayoutStyle(), 1.0f, 1.0f,
                                     0);
}

// Only the text differs between these keys, so the number alone decides whether two of them are
// equal.
SEkTextLayoutKey numbered(int i)
{
    SEkTextLayoutKey key;
    key.text = CEkString::number(i);
    return key;
}

} // namespace

TEST(TextLayoutKeyTest, FrameHeightSplitsAKeyAndPositionDoesNot)
{
    SEkStoryboardTextLayout frame = EkDejaVuTextLayout(64);
    frame.frameCaption = true;
    SEkStoryboardTextLayout taller = EkDejaVuTextLayout(64);
    taller.frameCaption = true;
    // Scene y grows upwards, so raising the top while the bottom stays makes the frame 20 units
    // taller.
    taller.textFrameRect.top += 20.0f;
    EXPECT_FALSE(keyOf(frame) == keyOf(taller));
    EXPECT_FALSE(entryKeyOf(frame).matches(entryKeyOf(taller)));

    SEkStoryboardTextLayout free = EkDejaVuTextLayout(64);
    SEkStoryboardTextLayout moved = EkDejaVuTextLayout(64);
    // A free caption's position is applied later by the layer transform, so moving it can reuse
    // the same laid-out text.
    moved.posX = 300.0f;
    EXPECT_TRUE(keyOf(free) == keyOf(moved));
    EXPECT_TRUE(entryKeyOf(free).matches(entryKeyOf(moved)));
}

TEST(TextLayoutKeyTest, ValuesAtTheReferenceSize)
{
    SEkStoryboardTextLayout layout = EkDejaVuTextLayout(128);
    layout.letterSpacingType = 1;
    layout.letterSpacing = 10.0f;
    layout.lineSpacing = 6.0f;
    layout.textAlign = 1;
    layout.innerTextAlign = 2;
    layout.textVertAlign = 4;
    SEkTextLayoutKey key = keyOf(layout);
    EXPECT_EQ(key.font.letterSpacingType, 1);
    // 10 / 0.5 = 20: with letterSpacingType 1 the spacing is a length that scales up to the
    // reference size, as the line spacing does (6 to 12).
    EXPECT_FLOAT_EQ(key.font.letterSpacing, 20.0f);
    EXPECT_FLOAT_EQ(key.font.referenceSize, 256.0f);
    EXPECT_FLOAT_EQ(key.lineSpacing, 12.0f);
    EXPECT_EQ(key.alignment, 0x4 | 0x20); // a free caption is always top-aligned
    EXPECT_EQ(key.innerAlignment, 0x2);
    EXPECT_EQ(key.frameFlag, 0);
    // The layout does carry a frame 400 wide, but a free caption's key holds a fixed 1 instead, so
    // the unused frame cannot split keys.
    EXPECT_FLOAT_EQ(key.frameWidth, 1.0f);

    layout.frameCaption = true;
    layout.textAlign = 2;
    layout.innerTextAlign = 7;
    layout.letterSpacingType = 0;
    key = keyOf(layout);
    EXPECT_EQ(key.frameFlag, 4);
    // The same textVertAlign of 4 that had no effect on the free caption now selects 0x40 in place
    // of 0x20.
    EXPECT_EQ(key.alignment, 0x2 | 0x40);
    EXPECT_EQ(key.innerAlignment, 0x2); // unknown: the block's horizontal alignment
    // With type 0 the 10 goes into the key unscaled, although the font size is still 128.
    EXPECT_FLOAT_EQ(key.font.letterSpacing, 10.0f);
    EXPECT_FLOAT_EQ(key.frameWidth, 400.0f * 2.0f);
    EXPECT_FLOAT_EQ(key.frameHeight, 100.0f * 2.0f);
}

// The render scale limit lies between 0.03 and 0.05 in either direction, and the font size limit
// above 0.5 and at most 1.
TEST(TextLayoutKeyTest, RebuildThresholds)
{
    const SEkStoryboardTextLayout layout = EkDejaVuTextLayout(64);
    const SEkLayoutEntryKey base = entryKeyOf(layout, 1.0f);
    const struct {
        const char* name;
        float renderScale;
        float fontSizeChange;
        bool reused;
    } cases[] = {
        {"render scale + 0.03", 1.03f, 0.0f, true},
        {"render scale + 0.05", 1.05f, 0.0f, false},
        {"render scale - 0.05", 0.95f, 0.0f, false},
        {"font size + 0.5", 1.0f, 0.5f, true},
        {"font size + 1", 1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SEkLayoutEntryKey other = entryKeyOf(layout, c.renderScale);
        // Changed on the finished key, so that no other field derived from the font size moves
        // with it.
        other.fontSize += c.fontSizeChange;
        EXPECT_EQ(base.matches(other), c.reused) << c.name;
    }
}

TEST(TextLayoutCacheTest, TheNinthLayoutEvictsTheLeastRecentAndALookupRefreshes)
{
    CEkTextLayoutCache cache;
    for (int i = 0; i < 8; ++i) {
        // This reference ends with each pass, so the entries have to outlive it inside the cache.
        const CEkCountedRef<CEkPlatformTextLayout> layout(anyLayout());
        ASSERT_TRUE(cache.insert(numbered(i), layout.get()));
    }
    ASSERT_TRUE(cache.find(numbered(0))); // 0 is now the most recent, 1 the least
    const CEkCountedRef<CEkPlatformTextLayout> ninth(anyLayout());
    cache.insert(numbered(8), ninth.get());
    EXPECT_EQ(cache.size(), 8u);
    EXPECT_TRUE(cache.find(numbered(0)));
    EXPECT_FALSE(cache.find(numbered(1)));
    EXPECT_TRUE(cache.find(numbered(8)));

    // The same key again keeps one entry with the newer layout.
    const CEkCountedRef<CEkPlatformTextLayout> again(anyLayout());
    cache.insert(numbered(8), again.get());
    EXPECT_EQ(cache.size(), 8u);
    // Both ninth and again are still held here, so their addresses differ and the comparison
    // proves the replacement.
    EXPECT_EQ(cache.find(numbered(8))->layout.get(), again.get());
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.find(numbered(0)));
}

TEST(TextLayoutCacheTest, RepeatedLookupsLayTheTextOutOnce)
{
    // Must come before findOrLayOut, which does a real layout here instead of receiving a
    // ready-made one.
    EkEnsureGuiApplication();
    CEkTextLayoutCache cache;
    const SEkTextLayoutKey key = keyOf(EkDejaVuTextLayout(64));
    CEkTextLayoutCache::Entry* first = cache.findOrLayOut(key);
    ASSERT_TRUE(first && first->layout);
    EXPECT_GT(first->layout->boundingRect().width, 0.0f);
    // A hit returns the very same entry, and the counter staying at 1 shows that the second call
    // built nothing.
    EXPECT_EQ(cache.findOrLayOut(key), first);
    EXPECT_EQ(cache.layoutsBuilt(), 1);
    SEkTextLayoutKey empty = key;
    // Everything but the text equals the key that worked above, so the null result comes from the
    // empty text alone.
    empty.text = CEkString();
    EXPECT_FALSE(cache.findOrLayOut(empty));
}
