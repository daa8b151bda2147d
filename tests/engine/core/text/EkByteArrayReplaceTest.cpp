#include "engine/core/text/EkByteArray.h"

#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>
#include <string>

TEST(EkByteArray, ReplaceTable)
{
    struct Case {
        const char* text;
        const char* before;
        const char* after;
        const char* expected;
    };
    const Case cases[] = {
        {"ab", "", "-", "-a-b-"},
        {"aaaaa", "aa", "b", "bba"},
        {"hello world", "o", "0", "hell0 w0rld"},
        {"abcabc", "bc", "", "aa"},
        {"abc", "x", "yy", "abc"},
        {"abc", "abc", "abcabc", "abcabc"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"", "", "x", "x"},
    };
    for (const Case& c : cases) {
        CEkByteArray a(c.text, -1);
        a.replace(CEkByteArray(c.before, -1), CEkByteArray(c.after, -1));
        EXPECT_EQ(EkTestBytes(a), c.expected) << c.text << ": " << c.before << " -> " << c.after;
    }

    CEkByteArray null;
    null.replace(CEkByteArray(""), CEkByteArray("x"));
    EXPECT_TRUE(null.isNull());

    CEkByteArray negative("abc");
    negative.replace("b", -1, "xyz", 3);
    negative.replace("b", 1, "xyz", -3);
    EXPECT_EQ(negative, "abc");

    // Patterns taken from the array's own bytes.
    CEkByteArray self("abcabc");
    self.replace(self.constData(), 1, self.constData() + 1, 2);
    EXPECT_EQ(self, "bcbcbcbc");
    CEkByteArray whole("xy");
    whole.replace(CEkByteArray("y"), whole);
    EXPECT_EQ(whole, "xxy");
}

TEST(EkByteArray, ReplaceWithLongerTextWorksAcrossBatches)
{
    CEkByteArray a(10000, 'a');
    a.replace("a", 1, "xyz", 3);
    ASSERT_EQ(a.size(), 30000);
    std::string expected;
    for (int i = 0; i < 10000; ++i)
        expected += "xyz";
    EXPECT_EQ(EkTestBytes(a), expected);

    CEkByteArray spaced;
    for (int i = 0; i < 9000; ++i)
        spaced.append("a-", 2);
    spaced.replace("-", 1, "", 0);
    EXPECT_EQ(EkTestBytes(spaced), std::string(9000, 'a'));
    spaced.replace("", 0, ".", 1);
    EXPECT_EQ(spaced.size(), 18001);
    EXPECT_TRUE(spaced.startsWith(".a.a"));
    EXPECT_TRUE(spaced.endsWith("a.a."));
}

TEST(EkByteArray, ReplaceAgreesWithQByteArrayOnRandomText)
{
    std::mt19937 rng(116);
    auto randomBytes = [&rng](int maxLength) {
        std::string text(size_t(rng() % unsigned(maxLength + 1)), ' ');
        for (char& c : text)
            c = char('a' + rng() % 3);
        return text;
    };
    for (int round = 0; round < 500; ++round) {
        const std::string text = randomBytes(round < 450 ? 60 : 20000);
        const std::string before = randomBytes(4);
        const std::string after = randomBytes(6);
        CEkByteArray ours(text.data(), int(text.size()));
        QByteArray theirs(text.data(), int(text.size()));
        ours.replace(CEkByteArray(before.data(), int(before.size())),
                     CEkByteArray(after.data(), int(after.size())));
        theirs.replace(QByteArray(before.data(), int(before.size())),
                       QByteArray(after.data(), int(after.size())));
        ASSERT_EQ(EkTestBytes(ours), theirs.toStdString())
            << "'" << text << "': '" << before << "' -> '" << after << "'";
    }
}
