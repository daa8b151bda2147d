// Whether two lists of parsed effects filter alike.
#include "engine/storyboard/effects/chain/EkStoryboardEffectLists.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

namespace {

// Each case replaces the first effect and keeps an equal second one, so the expected answer hangs
// on that one difference.
TEST(EkStoryboardEffectListsTest, ListsDifferingInAnyValueAreNotEquivalent)
{
    EkStoryboardEffectSnippets snippets;
    const std::string blur = "<effect name='fastBlur'><param name='radius' value='4'/></effect>";
    const std::string sharpen = "<effect name='sharpen'/>";
    const struct {
        const char* what;
        std::string other;
        bool equivalent;
    } cases[] = {
        {"identical", blur, true},
        {"a static value", "<effect name='fastBlur'><param name='radius' value='5'/></effect>",
         false},
        {"an expression", "<effect name='fastBlur'><param name='radius' value='expr:4'/></effect>",
         false},
        {"an animation",
         "<effect name='fastBlur'><animation paramName='radius'><key time='0' value='4'/>"
         "<key time='1000' value='8'/></animation></effect>",
         false},
        {"the type", "<effect name='gaussianBlur'/>", false},
    };
    for (const auto& c : cases) {
        // Both lists are parsed afresh, so equality has to come from the contents and not from
        // shared pointers. "expr:4" must differ from the static "4" although both spell the same
        // number.
        auto a1 = snippets.parse(blur), a2 = snippets.parse(sharpen);
        auto b1 = snippets.parse(c.other), b2 = snippets.parse(sharpen);
        // Both sides use time 500, which lies between the animation's keys at 0 and 1000, so time
        // itself adds no difference.
        EXPECT_EQ(EkStoryboardEffectListsEquivalent({a1.get(), a2.get()}, {b1.get(), b2.get()},
                                                    500.0, 500.0, nullptr),
                  c.equivalent)
            << c.what;
    }
    // The first effects are equal here, so the extra sharpen is all that tells the lists apart.
    auto a = snippets.parse(blur), b = snippets.parse(blur), c = snippets.parse(sharpen);
    EXPECT_FALSE(EkStoryboardEffectListsEquivalent({a.get()}, {b.get(), c.get()}, 0, 0, nullptr))
        << "lengths differ";
    EXPECT_TRUE(EkStoryboardEffectListsEquivalent({}, {}, 0, 0, nullptr));
}

// The same animation on both sides: equal at 300 and 300, but not at 300 and 600, where keys from
// 0 to 10 over 1000, read linearly, give 3 and 6.
TEST(EkStoryboardEffectListsTest, AnimationsCompareAtTheirOwnTimes)
{
    EkStoryboardEffectSnippets snippets;
    const std::string animated =
        "<effect name='fastBlur'><animation paramName='radius'><key time='0' value='0'/>"
        "<key time='1000' value='10'/></animation></effect>";
    auto a = snippets.parse(animated), b = snippets.parse(animated);
    EXPECT_TRUE(EkStoryboardEffectListsEquivalent({a.get()}, {b.get()}, 300, 300, nullptr));
    EXPECT_FALSE(EkStoryboardEffectListsEquivalent({a.get()}, {b.get()}, 300, 600, nullptr));
}

} // namespace
