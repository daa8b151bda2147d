#include "engine/storyboard/EkCaptionPosterTransform.h"

#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every shipped file whose root element is "storyboard" (the 3D ones have
// their own root).
std::vector<std::filesystem::path> storyboardResources()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(EkBuildPath("EK_RESOURCES_SOURCE_DIR"))) {
        if (entry.path().extension() != ".xml")
            continue;
        CEkXmlStreamReader reader(CEkString(fileText(entry.path()).c_str()));
        while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
        }
        if (CEkLatin1String("storyboard") == reader.name())
            paths.push_back(entry.path());
    }
    return paths;
}

TEST(EkStoryboardResources, EveryStoryboardResourceParses)
{
    const std::vector<std::filesystem::path> paths = storyboardResources();
    EXPECT_GE(paths.size(), 60u);
    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.string());
        EkLogCapture log;
        CEkStoryboardParseContext context;
        const auto description = EkParseDescriptionText(context, fileText(path));
        EXPECT_FALSE(description->isEmpty());
        EXPECT_EQ(log.text(), "");
    }
}

// The opacity of the default caption's text track at a time.
double captionOpacity(SEkStoryboardDescription& description, double time)
{
    SEkStoryboardTrack& text = *description.textTracks.at(0);
    return text.effects[SEkStoryboardTrack::Transforms].at(0)->getFloatParam(CEkString("opacity"),
                                                                             time, nullptr);
}

TEST(EkStoryboardResources, DefaultCaptionFadesInAndOut)
{
    const CEkString text = EkReadResourceText(":/appfx/storyboard/default-caption.xml");
    CEkStoryboardParseContext context;
    const auto description = EkParseDescriptionText(context, text);
    EXPECT_EQ(description->posterTime, 500);
    for (const auto& [time, opacity] :
         std::vector<std::pair<double, double>>{{0, 0}, {250, 0.5}, {500, 1}, {1001, 0}})
        EXPECT_NEAR(captionOpacity(*description, time), opacity, 1e-6) << time;
    // The instance at the poster time carries the same opacity.
    SEkStoryboardInstanceList instances;
    description->instantiate(250.0, nullptr, 1.0f, 1.0, nullptr, instances);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_NEAR(instances[0].track->opacity, 0.5, 1e-6);

    const auto retimed = EkParseDescriptionText(context, EkCaptionDescSetDuration(text, 3000));
    for (double time : {500.0, 1000.0, 1500.0, 2000.0, 2500.0})
        EXPECT_NEAR(captionOpacity(*retimed, time), 1.0, 1e-6) << time;
    EXPECT_LT(captionOpacity(*retimed, 2750.0), 1.0);
}

std::string caption(const std::string& textTrackAttributes, const std::string& effects)
{
    return "<?xml version='1.0'?><!-- c -->" +
           EkScene("<textTrack source='t' height='72' " + textTrackAttributes + ">" + effects +
                   "</textTrack>");
}

TEST(EkCaptionPosterTransform, TextTrackTransformAtThePosterTime)
{
    const std::string keyed =
        "<effect name='transform'><animation paramName='scaleX'><key time='0' value='1'/>"
        "<key time='1000' value='3'/></animation><param name='transY' value='5'/></effect>";
    const CEkTransform atPoster = EkComputeCaptionPosterTransform(
        CEkString(caption("clipDuration='1000' posterTimeHint='500'", keyed).c_str()), nullptr,
        nullptr);
    EXPECT_FLOAT_EQ(atPoster.m11(), 2.0f);
    EXPECT_FLOAT_EQ(atPoster.m22(), 1.0f);
    EXPECT_FLOAT_EQ(atPoster.dy(), 5.0f);

    // Caption roles follow the window: at poster time 100 the "in" effect
    // applies only while the in-animation lasts.
    const std::string roles = "<effect name='transform' captionRole='in'><param name='transX' "
                              "value='10'/></effect><effect name='transform' captionRole='out'>"
                              "<param name='transX' value='100'/></effect>";
    const CEkString description =
        CEkString(caption("clipDuration='1000' posterTimeHint='100'", roles).c_str());
    struct SCase {
        SEkStoryboardCaptionWindow window;
        float dx;
    };
    for (const SCase& item : {SCase{{1000, 200, 0}, 10.0f}, SCase{{1000, 50, 0}, 0.0f},
                              SCase{{1000, 0, 950}, 100.0f}, SCase{{1000, 200, 950}, 110.0f}}) {
        SCOPED_TRACE(item.dx);
        EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, &item.window, nullptr).dx(),
                        item.dx);
    }
    EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, nullptr, nullptr).dx(), 110.0f);
}

TEST(EkCaptionPosterTransform, UnusableTextGivesTheIdentity)
{
    for (const char* text :
         {"", "not xml", "<storyboard sceneWidth='0' sceneHeight='1'/>",
          "<storyboard sceneWidth='10' sceneHeight='10'><track "
          "source='a.png' width='1' height='1'/></storyboard>",
          "<storyboard sceneWidth='10' sceneHeight='10'><textTrack source='t'"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EkComputeCaptionPosterTransform(CEkString(text), nullptr, nullptr).type(),
                  CEkTransform::TypeNone);
    }
}

TEST(EkCaptionPosterTransform, TextFoundInsideGroupsDepthFirst)
{
    const CEkString description = CEkString(
        EkScene("<trackGroup><effect name='gaussianBlur'/><track source='a.png' width='5' "
                "height='5'/><trackGroup><effect name='mosaic'/><textTrack source='t'>"
                "<effect name='transform'><param name='transX' value='3'/></effect></textTrack>"
                "</trackGroup></trackGroup><textTrack source='later'/>")
            .c_str());
    EXPECT_FLOAT_EQ(EkComputeCaptionPosterTransform(description, nullptr, nullptr).dx(), 3.0f);
    SEkStoryboardInstanceList none;
    CEkTransform untouched = CEkTransform::fromTranslate(1, 1);
    EXPECT_FALSE(EkFindTextTrackTransform(none, untouched));
    EXPECT_FLOAT_EQ(untouched.dx(), 1.0f);
}

} // namespace
