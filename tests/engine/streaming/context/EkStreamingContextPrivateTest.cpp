/*
 * Exercises the private part of the streaming context: registering and finding application
 * effects, the default values, the caption texts read from resources, and the family name read
 * from a font file. Each test gets a fixture with a context of its own, into which SetUp registers
 * three tagged descriptors, the second under the name of the first. The effect test then creates
 * instances by name and reads the tag back to see which descriptor answered. Its log capture
 * starts in the test body, after those registrations, so it holds what the calls under test
 * report.
 */
#include "engine/streaming/context/EkStreamingContextPrivate.h"

#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An application effect of the test's own; the tag tells duplicates apart.
class EkTaggedFxDesc : public CEkAppFxDesc {
public:
    EkTaggedFxDesc(const char* name, bool video, int tag) : m_name(name), m_video(video), tag(tag)
    {
    }
    CEkByteArray getName() const override { return CEkByteArray(m_name); }
    bool isVideoFx() const override { return m_video; }

    // Borrowed, not copied: the characters must outlive the descriptor, which the string literals
    // passed in SetUp do.
    const char* m_name;
    bool m_video;
    int tag;

protected:
    void defineParams() override {}
};

// The static_cast checks nothing, so pass only an instance whose descriptor is an EkTaggedFxDesc.
int tagOf(CEkAppFxInstance* instance)
{
    return static_cast<EkTaggedFxDesc*>(instance->getDescriptor())->tag;
}

class EkStreamingContextPrivateTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        // Order matters: tag 1 is registered first and tag 2 is refused under the same name, so a
        // later lookup of "Fade" must lead to tag 1.
        EXPECT_TRUE(context.registerVideoAppFxDesc(new EkTaggedFxDesc("Fade", true, 1)));
        EXPECT_FALSE(context.registerVideoAppFxDesc(new EkTaggedFxDesc("Fade", true, 2)));
        EXPECT_TRUE(context.registerAudioAppFxDesc(new EkTaggedFxDesc("Audio Fading", false, 3)));
    }

    // Built with the fixture, before SetUp runs. The test framework makes a new fixture for each
    // test, so registrations and cached texts do not carry over.
    CEkStreamingContextPrivate context{0};
};

} // namespace

TEST_F(EkStreamingContextPrivateTest, EffectsAreFoundByTheirExactNameAndTheFirstDuplicateWins)
{
    EkLogCapture log;
    // Going through the default name, not a literal, also requires that default to name a
    // registered effect.
    CEkAppFxInstance* fade = context.createVideoAppFxInstance(context.defaultVideoTransitionName());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(tagOf(fade), 1);
    // Compares pointers: the instance refers to the very descriptor the registry holds, not to a
    // copy.
    EXPECT_EQ(context.findVideoAppFxDesc("Fade"), fade->getDescriptor());
    fade->releaseEngineEffects(&context);
    fade->release();
    CEkAppFxInstance* fading =
        context.createAudioAppFxInstance(context.defaultAudioTransitionName());
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(tagOf(fading), 3);
    fading->release();
    EXPECT_EQ(log.messages(), std::vector<std::string>{});

    // Registries are separate; a null name is refused without a word.
    EXPECT_EQ(context.createVideoAppFxInstance(CEkString()), nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
    EXPECT_EQ(context.findVideoAppFxDesc("fade"), nullptr);
    EXPECT_EQ(context.createVideoAppFxInstance("fade"), nullptr);
    EXPECT_TRUE(log.contains("Unknown video AppFx name fade"));
    EXPECT_EQ(context.createAudioAppFxInstance("Fade"), nullptr);
    EXPECT_TRUE(log.contains("Unknown audio AppFx name Fade"));
}

TEST_F(EkStreamingContextPrivateTest, Defaults)
{
    EXPECT_EQ(context.defaultTransitionDuration(), 1000000);
    EXPECT_EQ(context.defaultImageDuration(), 4000000);
    EXPECT_EQ(context.defaultVideoTransitionName(), CEkString("Fade"));
    EXPECT_EQ(context.defaultAudioTransitionName(), CEkString("Audio Fading"));
}

// Caption descriptions come from the engine's resources: unreadable ones are
// empty and asked for again; the caption fade switches the resource read.
TEST_F(EkStreamingContextPrivateTest, CaptionDescriptionsFollowTheCaptionFade)
{
    using namespace EkResourceTest;
    EXPECT_TRUE(context.defaultCaptionDescription().isEmpty());

    const fs::path folder = scratchFolder("caption-descriptions");
    writeFile(folder / "appfx/storyboard/default-caption.xml", "<caption fade=\"1\"/>");
    // The two captions differ in their fade value, so the returned text shows which file was read.
    writeFile(folder / "appfx/storyboard/no-fade-caption.xml", "<caption fade=\"0\"/>");
    writeFile(folder / "appfx/storyboard/default-caption-context.xml", "<context/>");
    // The bytes c3 a9 are one character in UTF-8, so this text also checks that non-ASCII content
    // survives the read.
    writeFile(folder / "appfx/storyboard/theme-ending.xml", "<ending>\xc3\xa9</ending>");
    const PackedTree bundle = packFolder(folder);
    ASSERT_TRUE(bundle.registerTree());

    EXPECT_EQ(context.defaultCaptionDescription(), CEkString("<caption fade=\"1\"/>"));
    EXPECT_EQ(context.defaultCaptionContextDescription(), CEkString("<context/>"));
    EXPECT_EQ(context.themeEndingDescription(), CEkString("<ending>\xc3\xa9</ending>"));
    // The fading caption has already been read here, so the switch must lead to the other file
    // instead of repeating the earlier answer.
    context.setCaptionFade(false);
    EXPECT_EQ(context.defaultCaptionDescription(), CEkString("<caption fade=\"0\"/>"));
    EXPECT_TRUE(bundle.unregisterTree());
    // Cached texts outlive their resource.
    EXPECT_EQ(context.defaultCaptionDescription(), CEkString("<caption fade=\"0\"/>"));
}

TEST_F(EkStreamingContextPrivateTest, FontFamilyOfAFontFileAndOfANonFont)
{
    // The test depends on this font being installed at this path.
    const CEkString dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(context.getFontFamily(dejaVu), CEkString("DejaVu Sans"));
    EXPECT_EQ(context.getFontFamily(dejaVu), CEkString("DejaVu Sans"));
    EXPECT_TRUE(context.getFontFamily(CEkString()).isEmpty());

    const std::string notAFont = EkFreshTestFolder() + "/not-a-font.ttf";
    EkResourceTest::writeFile(notAFont, "this is plain text, not a font");
    EXPECT_TRUE(context.getFontFamily(CEkString(notAFont.c_str())).isEmpty());
    // Nothing was cached: a real font written under that name is read.
    std::filesystem::copy_file(dejaVu.toUtf8().constData(), notAFont,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(context.getFontFamily(CEkString(notAFont.c_str())), CEkString("DejaVu Sans"));
}
