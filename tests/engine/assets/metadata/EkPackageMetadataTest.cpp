/*
 * Checks how package metadata is read: the minimal engine version, the reference duration and the
 * translation tables. The first two run a table of inputs through one function each. The
 * translation check takes two tests: the parent writes a caption and a theme package, then starts
 * this same test program again with the language and the folder in environment variables, and the
 * child loads both packages and checks the texts.
 */
#include "engine/assets/metadata/EkPackageMetadata.h"

#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "tests/engine/assets/EkAssetTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(EkPackageMetadata, MinimalEngineVersionIsComparedWithThreeZeroZero)
{
    struct SCase {
        const char* text;
        bool accepted;
        bool missing; // logged as missing
    };
    const SCase cases[] = {
        {"3.0.0", true, false},   {"2.99.99", true, false}, {"3.0.1", false, false},
        {"3.1.0", false, false},  {"3.0", true, true},      {"3.0.0.1", true, true},
        {"-1.0.0", true, true},   {"", true, true},         {"3..0.0", true, false},
        {"a.b.c", true, false},   {"2.65537.0", false, false}, // 65537 spills into the major
        {"0.0.0", true, false},
    };
    for (const SCase& c : cases) {
        EkLogCapture log;
        EXPECT_EQ(EkCheckMinSdkVersion(EkStr(c.text)), c.accepted) << c.text;
        EXPECT_EQ(log.contains("Minimal sdk version is missing!"), c.missing) << c.text;
    }
}

TEST(EkPackageMetadata, RefDurationIsTruncatedAndKeptPositive)
{
    // 0.5 truncates to 0 and is raised to 1, as is -3; 2500.9 drops to 2500 and 1e300 is held at
    // INT32_MAX. A missing value or a string gives the default of 1000.
    const std::pair<const char*, int32_t> cases[] = {
        {"{\"refDuration\": 0.5}", 1},    {"{\"refDuration\": -3}", 1},
        {"{\"refDuration\": 2500.9}", 2500}, {"{}", 1000},
        {"{\"refDuration\": \"20\"}", 1000}, {"{\"refDuration\": 1e300}", INT32_MAX},
    };
    for (const auto& [json, duration] : cases)
        EXPECT_EQ(EkReadRefDuration(CEkJsonDocument::fromJson(CEkByteArray(json)).object()),
                  duration)
            << json;
}

// Translations follow the interface language, which a process fixes once:
// the child runs in a process of its own with the language it is given.
TEST(EkPackageTranslationsChild, TablesKeepTheFirstEntryOfTheInterfaceLanguage)
{
    const char* language = std::getenv("EK_TEST_UI_LANGUAGE");
    const char* packages = std::getenv("EK_TEST_PACKAGES");
    if (!language || !packages)
        GTEST_SKIP() << "run by TranslationsFollowTheInterfaceLanguage";
    // Set before anything here loads a package or asks for a translation; later it would have no
    // effect.
    setenv("LANGUAGE", language, 1);
    const std::string root = packages;

    CEkCompoundCaptionAssetPackage caption(EkAssetPackageStatus::Ready,
                                           CEkUuid(EkStr(EkTestPackageId(1))),
                                           EkStr(EkTestPackageId(1)));
    ASSERT_EQ(caption.load(EkStr(root + "/" + EkTestPackageId(1))), EkAssetPackageResult::Ok);
    ASSERT_EQ(caption.captionCount(), 2);
    EXPECT_EQ(EkU8(caption.placeholderText(0)), "\xe4\xbd\xa0\xe5\xa5\xbd"); // first entry
    EXPECT_EQ(EkU8(caption.placeholderText(1)), "Untranslated");             // empty target
    // Bye has only an en_US entry, so under zh-CN the text comes back as it was given.
    EXPECT_EQ(EkU8(caption.translate(EkStr("Bye"))), "Bye");                 // other language

    CEkThemeAssetPackage theme(EkAssetPackageStatus::Ready, CEkUuid(EkStr(EkTestPackageId(2))),
                               EkStr(EkTestPackageId(2)));
    ASSERT_EQ(theme.load(EkStr(root + "/" + EkTestPackageId(2))), EkAssetPackageResult::Ok);
    EXPECT_EQ(EkU8(theme.translate(EkStr("Title"))), "\xe6\xa0\x87\xe9\xa2\x98");
    // Of the three entries in theme.xml only Title is kept: Tail is for zh_TW, and Late stands in
    // a second translation element.
    EXPECT_EQ(theme.translations().size(), 1u);
}

TEST(EkPackageTranslations, TranslationsFollowTheInterfaceLanguage)
{
    const std::string root = EkFreshTestFolder();
    const std::string entries =
        "\"translation\": ["
        "{\"targetLanguage\": \"zh_CN\", \"originalText\": \"Hello\", \"targetText\": "
        "\"\xe4\xbd\xa0\xe5\xa5\xbd\"},"
        "{\"targetLanguage\": \"zh_CN\", \"originalText\": \"Hello\", \"targetText\": \"x\"},"
        "{\"targetLanguage\": \"zh_CN\", \"originalText\": \"Untranslated\", \"targetText\": \"\"},"
        "{\"targetLanguage\": \"en_US\", \"originalText\": \"Bye\", \"targetText\": \"y\"}]";
    // The child finds the packages by the same ids, 1 for the caption and 2 for the theme, so the
    // two tests must change together.
    EkWritePackageFolder(
        root, EkTestPackageId(1), EkAssetPackageType::CompoundCaption,
        EkMetadataText(EkAssetPackageType::CompoundCaption, EkTestPackageId(1), 1, "",
                       entries + ", \"captions\": [{\"captionStyleFileBaseName\": \"a\", "
                                 "\"placeholderText\": \"Hello\"}, "
                                 "{\"captionStyleFileBaseName\": \"b\", "
                                 "\"placeholderText\": \"Untranslated\"}]"));
    EkWriteWhole(root + "/" + EkTestPackageId(2) + "/theme.xml",
                 "<theme uuid=\"" + EkTestPackageId(2) +
                     "\"><title9v16/><translation>"
                     "<entry targetLanguage=\"zh_CN\" originalText=\"Title\" "
                     "targetText=\"\xe6\xa0\x87\xe9\xa2\x98\"/><other/>"
                     "<entry targetLanguage=\"zh_TW\" originalText=\"Tail\" targetText=\"t\"/>"
                     "</translation><translation><entry targetLanguage=\"zh_CN\" "
                     "originalText=\"Late\" targetText=\"l\"/></translation></theme>");

    int status = -1;
    // The parent's pid is spelled out because /proc/self would name whichever process resolves it,
    // such as a shell. The filter matches the child's suite only, which keeps this test from
    // starting itself again.
    const std::string output = EkReadCommandOutput(
        "EK_TEST_UI_LANGUAGE=zh-CN EK_TEST_PACKAGES='" + root +
            "' /proc/" + std::to_string(getpid()) +
            "/exe --gtest_filter=EkPackageTranslationsChild.* 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    // A skipped child also exits with 0, so the status alone would not show that its checks ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
