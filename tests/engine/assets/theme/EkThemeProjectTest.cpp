// The installed theme as the project model reads it: the package's answers
// become a CEkProjTheme whose instances come from the context's registry.

#include "engine/project/EkProjTheme.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/assets/theme/EkThemeTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

// installTheme() puts this text inside the "theme" element. Entry order matters: at index 3 the
// "None" transition stands before a "Fade", and the cut checks below rely on that. The media files
// named here are not written by the test, which compares their paths and does not open them.
const char* const kBody = R"(
<title file="title.mp4"><filterList><filter name="Vignette"><param id="Color" value="0,1,0,1"/></filter></filterList></title>
<trailer file="trailer.mp4"/>
<clips><filterList>
  <filter name="Storyboard" occurrence="indices" indices="0,-1">
    <param id="Description File" value="fx/clip.xml" isPath="true"/>
    <param id="Track Opacity" value="0.5"/>
    <menu id="Fill Mode" value="Stretch"/>
  </filter>
  <filter name="Mosaic" occurrence="period" firstIndex="1" period="2"/>
  <filter name="none"/>
</filterList></clips>
<timelineFilterList><filter name="Vignette"/></timelineFilterList>
<transitionList>
  <transition name="Fade" occurrence="all"/>
  <transition name="Storyboard Wipe" occurrence="period" firstIndex="0" period="2"/>
  <transition name="None" occurrence="indices" indices="3"/>
  <transition name="Fade" occurrence="indices" indices="3"/>
</transitionList>
<musicTrack repeatLast="1"><music file="a.m4a"/><music file="b.m4a"/></musicTrack>
)";

std::string nameOf(const CEkAppFxInstance* instance)
{
    const CEkByteArray name = instance->getDescriptor()->getName();
    return std::string(name.constData(), size_t(name.size()));
}

// The effect names of the instances, which are released.
std::vector<std::string> takeNames(const std::vector<CEkAppFxInstance*>& instances)
{
    std::vector<std::string> names;
    for (CEkAppFxInstance* instance : instances) {
        // The name is copied out before release() gives up the reference, as the instance may not
        // outlive that call. The caller's pointers must not be used after this loop.
        names.push_back(nameOf(instance));
        instance->release();
    }
    return names;
}

class EkThemeProjectTest : public EkThemeTestBase {};

} // namespace

TEST_F(EkThemeProjectTest, TheProjectThemeMakesTheEffectsAtTheirPositions)
{
    // The head style's text is expected back as the title's default text, and the tail style's as
    // the trailer's.
    const std::map<std::string, std::string> files = {
        {"head-caption-style.xml", EkThemeCaptionStyle("Welcome")},
        {"tail-caption-style.xml", EkThemeCaptionStyle("Goodbye")}};
    ASSERT_NE(installTheme(11, kBody, files), nullptr);
    const CEkString id = EkStr(EkTestPackageId(11));
    EkLogCapture log;
    const std::unique_ptr<CEkProjTheme> theme = CEkProjTheme::load(context.get(), id, 1);
    ASSERT_NE(theme, nullptr);
    const std::string dir = EkU8(theme->directory());
    EXPECT_TRUE(theme->hasTitle());
    // File names in theme.xml are relative; the model hands them out joined to the theme's
    // directory.
    EXPECT_EQ(EkU8(theme->title().clipFile), dir + "/title.mp4");
    EXPECT_EQ(EkU8(theme->title().defaultText), "Welcome");
    EXPECT_EQ(EkU8(theme->trailer().defaultText), "Goodbye");
    EXPECT_TRUE(theme->loopsLastMusicFile());
    EXPECT_EQ(theme->musicFiles(), (std::vector<CEkString>{EkStr(dir + "/a.m4a"), EkStr(dir + "/b.m4a")}));

    // Of five clips, indices 0,-1 dress the first and the last, period 2 from 1 the odd ones.
    const std::vector<std::vector<std::string>> perClip = {
        {"Storyboard"}, {"Mosaic"}, {}, {"Mosaic"}, {"Storyboard"}};
    // Index -1 counts from the end, so of five clips it means 5 - 1 = 4. Clip 2 is neither listed
    // nor odd and stays bare, which also shows that the "none" entry adds no effect.
    for (int clip = 0; clip < 5; ++clip)
        EXPECT_EQ(takeNames(theme->createClipFx(5, clip)), perClip[size_t(clip)]) << clip;

    // The typed values and the menu choice reach the instance.
    std::vector<CEkAppFxInstance*> first = theme->createClipFx(5, 0);
    ASSERT_EQ(first.size(), 1u);
    // This parameter is marked isPath, so its value "fx/clip.xml" arrives with the theme's
    // directory in front.
    EXPECT_EQ(EkU8(first[0]->getStringVal("Description File")), dir + "/fx/clip.xml");
    EXPECT_DOUBLE_EQ(first[0]->getFloatVal("Track Opacity"), 0.5);
    EXPECT_EQ(EkU8(first[0]->getMenuVal("Fill Mode")), "Stretch");
    // Called for the release alone; the names are dropped and the pointers in the vector are dead
    // from here on.
    takeNames(first);
    std::vector<CEkAppFxInstance*> title = theme->createPartFx(theme->title());
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0]->getColorVal("Color").green, 1.0f);
    takeNames(title);
    EXPECT_EQ(takeNames(theme->createTimelineFilters()), std::vector<std::string>{"Vignette"});

    // Cuts: period over all, of several listed entries the first in the file ("None").
    const std::vector<std::string> perCut = {"Storyboard Wipe", "Fade", "Storyboard Wipe", "None"};
    // Cuts 0 and 2 match the period from 0, cut 1 falls back to the "all" entry, and cut 3 is
    // named by two index lists.
    for (int cut = 0; cut < 4; ++cut) {
        CEkAppFxInstance* instance = nullptr;
        CEkString name;
        ASSERT_TRUE(theme->createTransition(cut, 4, &instance, &name));
        EXPECT_EQ(EkU8(name), perCut[size_t(cut)]) << cut;
        // "None" is a successful answer without an instance: createTransition() returns true and
        // fills the name, but the pointer stays null. A caller has to test the pointer before
        // using or releasing it.
        EXPECT_EQ(instance == nullptr, cut == 3);
        if (instance)
            instance->release();
    }
}
