/*
 * Checks the choice between the two interface languages zh_CN and en_US, first from locale names
 * and then from the environment. Detection happens once per process, so each environment is tried
 * in a fresh child: detectInChild runs this binary again with the values in helper variables, the
 * child test applies them and prints the result, and the parent picks that line out of the output.
 */
#include "engine/core/kernel/EkUiLanguage.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char kChildFlag[] = "EK_UI_LANGUAGE_CHILD";

// Runs this test binary again, with the child test only, under the given
// LANGUAGE and LANG (the shared test main resets both, so they travel under
// other names), and returns the language the child detected.
std::string detectInChild(const std::string& language, const std::string& lang)
{
    char self[4096];
    // readlink adds no terminating zero, so one byte is kept free for the one written below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "no executable";
    self[length] = '\0';
    // The values stand in single quotes for the shell, so they must not contain one. The filter
    // limits the child to its own test, which keeps it from starting children in turn.
    const std::string command = std::string(kChildFlag) + "=1 EK_CHILD_LANGUAGE='" + language +
                                "' EK_CHILD_LANG='" + lang + "' '" + self +
                                "' --gtest_filter=EkUiLanguageChild.* 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "no child";
    std::string detected = "nothing printed";
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        const std::string entry(line);
        // Searching backwards from position 0 is a prefix test. The prefix has 12 characters, so
        // in "ui-language=zh_CN" the line end is found at 17 and 5 characters are taken.
        if (entry.rfind("ui-language=", 0) == 0)
            detected = entry.substr(12, entry.find('\n') - 12);
    }
    pclose(pipe);
    return detected;
}

} // namespace

TEST(EkUiLanguage, FirstLanguageOfTheSystemListDecides)
{
    struct Case {
        const char* name;
        const char* language;
    };
    // Simplified and traditional Chinese both give zh_CN, but zh-SG and zh-Latn do not. The match
    // is case-sensitive, so ZH-CN falls back to en_US, as does an empty name.
    const Case cases[] = {
        {"zh-CN", "zh_CN"},  {"zh", "zh_CN"},         {"zh-Hans-CN", "zh_CN"}, {"zh-TW", "zh_CN"},
        {"zh-HK", "zh_CN"},  {"zh-Hant-MO", "zh_CN"}, {"zh-Hant", "zh_CN"},    {"zh-Hans", "zh_CN"},
        {"zh--CN", "zh_CN"}, {"zh-SG", "en_US"},      {"zh-Latn", "en_US"},    {"ZH-CN", "en_US"},
        {"en-US", "en_US"},  {"en-GB", "en_US"},      {"fr-FR", "en_US"},      {"", "en_US"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkU8(EkUiLanguageForLocaleName(CEkString(c.name))), c.language) << c.name;
}

TEST(EkUiLanguage, DetectedFromTheEnvironmentOncePerProcess)
{
    struct Case {
        const char* language;
        const char* lang;
        const char* expected;
    };
    // LANGUAGE outranks LANG, and its first entry alone decides: "fr:zh_CN" gives en_US although
    // Chinese comes second there and in LANG as well.
    const Case cases[] = {
        {"", "zh_CN.UTF-8", "zh_CN"},
        {"", "zh_TW.UTF-8", "zh_CN"},
        {"", "en_US.UTF-8", "en_US"},
        {"", "fr_FR.UTF-8", "en_US"},
        {"zh_HK:en", "en_US.UTF-8", "zh_CN"},
        {"fr:zh_CN", "zh_CN.UTF-8", "en_US"},
        {"", "C", "en_US"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectInChild(c.language, c.lang), c.expected)
            << "LANGUAGE=" << c.language << " LANG=" << c.lang;
}

// Runs only as the child of the test above.
TEST(EkUiLanguageChild, PrintsTheDetectedLanguage)
{
    if (!getenv(kChildFlag))
        GTEST_SKIP() << "runs as a child process only";
    // Both variables take precedence over LANG and would hide the value under test.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", getenv("EK_CHILD_LANG"), 1);
    const char* language = getenv("EK_CHILD_LANGUAGE");
    if (language && *language)
        setenv("LANGUAGE", language, 1);
    const std::string first = EkU8(EkUiLanguage());
    // Later requests return the stored language without asking again.
    setenv("LANGUAGE", "zh_CN", 1);
    setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(EkU8(EkUiLanguage()), first);
    // The parent searches for exactly this prefix at the start of a line, so the two must change
    // together.
    printf("ui-language=%s\n", first.c_str());
}
