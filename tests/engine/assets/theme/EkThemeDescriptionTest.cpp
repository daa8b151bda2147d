/*
 * Checks how a theme package's XML becomes a theme description for a given aspect ratio. Sections
 * with a 9v16 suffix serve the vertical ratio and the plain ones serve 16v9, while music has one
 * section for both. loadTheme() keeps a description per resolved ratio and also switches the
 * package's caption style to the latest request. Parsing is forgiving: unknown effects, empty
 * files and paths leading out of the folder are dropped or skipped, and a theme still results.
 * Parameter values take their type from the effect's definition, not from the XML.
 */
#include "engine/assets/theme/EkThemeDescription.h"

#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/assets/theme/EkThemeTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <algorithm>

namespace {

// The repeated titles, parameters and menus and the empty list items are deliberate, since the
// tests depend on which of them is kept. Changing the order of the clip filters shifts the indices
// used for clipEffects below.
const char* const kThemeBody = R"(
<translation><entry targetLanguage="zh_CN" originalText="Opening" targetText="Kaichang"/></translation>
<title file="title.mp4"><filterList><filter name="Vignette"><param id="Color" value="1,0,0,1"/></filter></filterList></title>
<title file="second.mp4"><filterList><filter name="Mosaic"/></filterList></title>
<title9v16 file=""><filterList><filter name="Mosaic"/></filterList></title9v16>
<title9v16 file="title9v16.mp4"><filterList><filter name="Storyboard"/></filterList></title9v16>
<trailer file="trailer.mp4"/>
<trailer9v16 file="trailer9v16.mp4"/>
<clips>
  <filterList>
    <filter name="Storyboard" occurrence="indices" indices="0,,-1">
      <param id="Description File" value="fx/clip.xml" isPath="true"/>
      <param id="Description File" value="second.xml"/>
      <param id="No Background" value="yes"/>
      <param id="Track Opacity" value="0.25"/>
      <param id="Caption Anim Period" value="900"/>
      <param id="Not A Parameter" value="1"/>
      <menu id="Fill Mode" value="Stretch"/>
      <menu id="Fill Mode" value="Letter Box"/>
    </filter>
    <filter name="Mosaic" occurrence="period" firstIndex="1" period="2"/>
  </filterList>
  <filterList>
    <filter name="Vignette" occurrence="period" firstIndex="2" period="0"/>
    <filter name="No Such Effect"><param id="Degree" value="1"/></filter>
    <filter name="none"/>
    <filter name="Storyboard" occurrence="indices" indices="9"><param id="Description File" value="../../escape.xml" isPath="true"/></filter>
  </filterList>
</clips>
<clips9v16><filterList><filter name="Mosaic"/></filterList></clips9v16>
<timelineFilterList><filter name="Vignette"/></timelineFilterList>
<transitionList>
  <transition name="Fade" occurrence="all"/>
  <transition name="Storyboard Wipe" occurrence="period" firstIndex="0" period="2"/>
  <transition name="None" occurrence="indices" indices="3"/>
  <transition name="Fade" occurrence="indices" indices="3"/>
</transitionList>
<musicTrack repeatLast="true"><music file="a.m4a"/><music file=""/><music file="b.m4a"/></musicTrack>
)";

// The horizontal and vertical texts differ in every pair, so reading the wrong file shows up in
// the compared text.
std::map<std::string, std::string> themeFiles()
{
    return {{"head-caption-style.xml", EkThemeCaptionStyle("Opening")},
            {"head-caption-style9v16.xml", EkThemeCaptionStyle("Vertical opening")},
            {"tail-caption-style.xml", EkThemeCaptionStyle("The end")},
            {"tail-caption-style9v16.xml", EkThemeCaptionStyle("Vertical end")},
            {"clip-caption-style.xml", EkThemeCaptionStyle("clip")},
            {"clip-caption-style9v16.xml", EkThemeCaptionStyle("vertical clip")}};
}

// Copies by pointer and size, keeping order and duplicates, so a comparison also covers the
// sequence of effects.
std::vector<std::string> namesOf(const std::vector<SEkThemeEffect>& effects)
{
    std::vector<std::string> names;
    for (const SEkThemeEffect& effect : effects)
        names.emplace_back(effect.name.constData(), size_t(effect.name.size()));
    return names;
}

class EkThemeDescriptionTest : public EkThemeTestBase {};

} // namespace

TEST_F(EkThemeDescriptionTest, EachRatioReadsItsOwnSectionsAndARepeatIsCached)
{
    EkLogCapture log;
    CEkThemeAssetPackage* package = installTheme(1, kThemeBody, themeFiles());
    ASSERT_NE(package, nullptr);
    const CEkThemeDescription* wide = package->loadTheme(manager(), 1);
    const CEkThemeDescription* tall = package->loadTheme(manager(), 4);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    // Besides checking the cache, this makes 16v9 the last ratio asked for. The caption style
    // check further down relies on it: a repeat served from the cache still switches the look.
    EXPECT_EQ(package->loadTheme(manager(), 1), wide);
    EXPECT_NE(tall, wide);
    const std::string dir = EkU8(package->directory()) + "/";
    EXPECT_EQ(EkU8(wide->directory), dir);

    // A second title after one with a file is ignored; one with no file is skipped.
    EXPECT_TRUE(wide->hasTitle);
    EXPECT_EQ(EkU8(wide->titleFile), dir + "title.mp4");
    // The effects come from the same title element as the file. Vertical skips the title with the
    // empty file together with its Mosaic filter and takes Storyboard from the next one.
    EXPECT_EQ(namesOf(wide->titleEffects), std::vector<std::string>{"Vignette"});
    EXPECT_EQ(EkU8(tall->titleFile), dir + "title9v16.mp4");
    EXPECT_EQ(namesOf(tall->titleEffects), std::vector<std::string>{"Storyboard"});
    EXPECT_EQ(EkU8(wide->trailerFile), dir + "trailer.mp4");
    EXPECT_EQ(EkU8(tall->trailerFile), dir + "trailer9v16.mp4");

    // Both filter lists are joined in order. "No Such Effect" is left out, while "none" stays as
    // an entry, so six filters give five effects.
    EXPECT_EQ(namesOf(wide->clipEffects),
              (std::vector<std::string>{"Storyboard", "Mosaic", "Vignette", "none", "Storyboard"}));
    EXPECT_EQ(namesOf(tall->clipEffects), std::vector<std::string>{"Mosaic"});
    // The transition list is a plain section, and a package that lists 9v16 does not borrow it for
    // the vertical theme.
    EXPECT_TRUE(tall->transitions.empty());
    EXPECT_EQ(wide->transitions.size(), 4u);
    EXPECT_EQ(namesOf(wide->timelineEffects), std::vector<std::string>{"Vignette"});

    // Music has no ratio of its own; head and tail texts come translated.
    EXPECT_EQ(std::vector<CEkString>(tall->musicFiles.begin(), tall->musicFiles.end()),
              (std::vector<CEkString>{EkStr(dir + "a.m4a"), EkStr(dir + "b.m4a")}));
    EXPECT_TRUE(wide->repeatLast);
    EXPECT_EQ(EkU8(wide->headCaptionText), "Opening");
    EXPECT_EQ(EkU8(tall->headCaptionText), "Vertical opening");
    EXPECT_EQ(EkU8(wide->tailCaptionText), "The end");
    EXPECT_EQ(EkU8(tall->tailCaptionStyle), EkThemeCaptionStyle("Vertical end"));
    EXPECT_EQ(EkU8(tall->clipCaptionStyle), EkThemeCaptionStyle("vertical clip"));
    // The caption look follows the ratio last asked for.
    EXPECT_EQ(EkU8(package->captionStyleDescription()), EkThemeCaptionStyle("clip"));
    package->loadTheme(manager(), 4);
    EXPECT_EQ(EkU8(package->captionStyleDescription()), EkThemeCaptionStyle("vertical clip"));

    // Head and tail texts take the package's translation.
    CEkThemeDescription translated;
    // The translation table is handed in directly here. "Opening" has an entry and becomes
    // "Kaichang"; "The end" has none and passes through unchanged.
    ASSERT_TRUE(translated.parse(package->directory(), 1, context.get(),
                                 {{EkStr("Opening"), EkStr("Kaichang")}}));
    EXPECT_EQ(EkU8(translated.headCaptionText), "Kaichang");
    EXPECT_EQ(EkU8(translated.tailCaptionText), "The end");
    // Parsing needs a context and refuses to run without one.
    EXPECT_FALSE(translated.parse(package->directory(), 1, nullptr, {}));

    EXPECT_NE(log.text().find("Unknown video App FX No Such Effect"), std::string::npos);
    EXPECT_NE(log.text().find("../../escape.xml"), std::string::npos);
}

TEST_F(EkThemeDescriptionTest, ValuesAreTypedByTheEffectsParametersAndPathsStayInThePackage)
{
    CEkThemeAssetPackage* package = installTheme(2, kThemeBody, themeFiles());
    ASSERT_NE(package, nullptr);
    const CEkThemeDescription* theme = package->loadTheme(manager(), 1);
    ASSERT_NE(theme, nullptr);
    const SEkThemeEffect& storyboard = theme->clipEffects[0];
    EXPECT_EQ(storyboard.occurrence, SEkThemeEffect::Indices);
    // The list "0,,-1" has an empty item, which is skipped instead of being read as 0. Negative
    // indices are kept as written.
    EXPECT_EQ(storyboard.indices, (std::unordered_set<int32_t>{0, -1}));
    const auto param = [&](const char* name) { return storyboard.params.at(CEkByteArray(name)); };
    // With isPath the value becomes an absolute path; theme->directory already ends in a slash.
    // The first value of a repeated parameter wins, so second.xml is ignored.
    EXPECT_EQ(EkU8(param("Description File").string), EkU8(theme->directory) + "fx/clip.xml");
    // The text "yes" is read as true because the effect defines this parameter as a boolean.
    EXPECT_TRUE(param("No Background").boolValue());
    EXPECT_DOUBLE_EQ(param("Track Opacity").floatValue(), 0.25);
    EXPECT_EQ(param("Caption Anim Period").intValue(), 900);
    // Six distinct-looking entries leave four: the repeated Description File and the unknown "Not
    // A Parameter" add nothing. Menu choices are held in a separate map.
    EXPECT_EQ(storyboard.params.size(), 4u);
    // The first choice wins for menus as well, so "Letter Box" is ignored.
    EXPECT_EQ(EkU8(storyboard.menus.at(CEkByteArray("Fill Mode"))), "Stretch");
    // The text "1,0,0,1" is split into colour components in the order red, green and so on.
    const SEkColor color = theme->titleEffects[0].params.at(CEkByteArray("Color")).colorValue();
    EXPECT_EQ(color.red, 1.0f);
    EXPECT_EQ(color.green, 0.0f);

    // A path leaving the folder is dropped; "none" keeps its place without values.
    EXPECT_TRUE(theme->clipEffects[4].params.empty());
    EXPECT_TRUE(theme->clipEffects[3].params.empty());
    // A period of 0 is raised to 1.
    EXPECT_EQ(theme->clipEffects[2].period, 1);
}

TEST_F(EkThemeDescriptionTest, APackageOfOneRatioServesEveryRatioWithItsPlainSections)
{
    // The XML still contains 9v16 sections, but the package lists 16v9 alone. The request for 4
    // therefore resolves to 16v9, and both requests share one description built from the plain
    // sections and caption files.
    CEkThemeAssetPackage* package = installTheme(3, kThemeBody, themeFiles(), "16v9");
    ASSERT_NE(package, nullptr);
    const CEkThemeDescription* tall = package->loadTheme(manager(), 4);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(package->loadTheme(manager(), 1), tall);
    EXPECT_EQ(EkU8(tall->titleFile), EkU8(tall->directory) + "title.mp4");
    EXPECT_EQ(EkU8(tall->headCaptionText), "Opening");
}

TEST_F(EkThemeDescriptionTest, BadFilesLoadWhatTheyCan)
{
    // No "theme" element: the metadata is read as empty and so is the theme.
    const std::string id = EkTestPackageId(4);
    const std::string work = folder + "/src/" + id + "-tree";
    // The package is put together by hand because its root element must not be a theme.
    EkWriteWhole(work + "/" + id + "/theme.xml", "<other/>");
    const std::string zip = folder + "/src/" + id + ".zip";
    EkZipFolder(work, id, zip);
    EkPackZip(zip, folder + "/src/" + id + ".pkg", EkAssetPackageType::Theme, 2);
    // Installation accepts this file, so the missing element shows up only as a theme with nothing
    // in it.
    ASSERT_EQ(manager()->installAssetPackage(EkStr(folder + "/src/" + id + ".pkg"),
                                             EkAssetPackageType::Theme, true),
              EkAssetPackageResult::Ok);
    CEkThemeAssetPackage* empty = manager()->getThemePackage(EkStr(id));
    ASSERT_NE(empty, nullptr);
    const CEkThemeDescription* nothing = empty->loadTheme(manager(), 1);
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->hasTitle);
    EXPECT_TRUE(nothing->clipEffects.empty());

    // Malformed XML keeps what was read before the fault.
    CEkThemeAssetPackage* broken = installTheme(
        5, R"(<clips><filterList><filter name="Mosaic"/></filterList></clips><musicTrack><music file="a.m4a"/><oops)");
    ASSERT_NE(broken, nullptr);
    const CEkThemeDescription* partial = broken->loadTheme(manager(), 1);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(namesOf(partial->clipEffects), std::vector<std::string>{"Mosaic"});
    EXPECT_EQ(partial->musicFiles.size(), 1u);

    // Without a manager nothing is read; a folder that lost its file fails and is not cached.
    EXPECT_EQ(broken->loadTheme(nullptr, 4), nullptr);
    std::filesystem::remove(EkU8(broken->directory()) + "/theme.xml");
    EkLogCapture log;
    EXPECT_EQ(broken->loadTheme(manager(), 4), nullptr);
    EXPECT_NE(log.text().find("Failed to load theme from "), std::string::npos);
    // This package is built directly, without a manager, to show that load() itself reports a
    // missing folder. The capture opened above is still active and collects that message too.
    CEkThemeAssetPackage loose(2, CEkUuid(EkStr(id)), EkStr(id));
    EXPECT_EQ(loose.load(EkStr(folder + "/nowhere")), EkAssetPackageResult::AssetTypeError);
    EXPECT_NE(log.text().find("Failed to open theme meta file "), std::string::npos);
}
