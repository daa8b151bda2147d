// AR scene description files read into the description model: a full
// fixture against its canonical text and warnings, then the edge cases of
// each element.
#include "engine/io/tables/EkMeanFace3D.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps a parsed scene together with what the parse logged. Members are destroyed in reverse
// order, so the registry outlives the description that was parsed with it.
struct SParsed {
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description;
    std::string warnings;

    // The parser returns an owned raw pointer, which may be null when the text holds no scene.
    // Tests that look inside the description therefore check it first.
    explicit SParsed(const char* xml)
    {
        // The capture has to be open before the parse starts, and its text is copied out before it
        // closes at the end of this constructor.
        EkLogCapture log;
        description.reset(EkParseARScene(registry, xml));
        warnings = log.text();
    }
    // A missing description gives a text of its own, so a comparison fails with a readable message
    // and not with a null access.
    std::string dump() const { return description ? EkDumpARScene(*description) : "(none)"; }
};

// Each element mixes accepted and refused input. "yes", "1", "TRUE" and "true" all read as true.
// Empty pieces of a number list are skipped and missing numbers become 0, so the corner "-3,,2"
// reads as (-3,2,0) and the regions "0.1,,0.2,0.3," as three numbers. Children of an unknown
// element are passed over with it, so the effect "hidden" never shows up in the result.
const char* const kFullScene = R"(<?xml version="1.0"?>
<!-- a scene of every kind -->
<arscene faceDetection="yes" handDetection="1" avatar="TRUE" maxFaces="2" maxHands="-1"
         leftInnerEyeCorner="1,2,3" leftOuterEyeCorner="3,4,5" rightInnerEyeCorner="-1,0,0"
         rightOuterEyeCorner="-3,,2" noseTip="0,1" faceActionDetection="true" handActionDetection="no">
  <unknown><effect2D name="hidden" source="x.xml"/></unknown>
  <effect2D name="sticker" source="sb/sticker.xml" noBackground="1" regions="0.1,,0.2,0.3," regionalFeatherWidth="-4" regional="true"><child/></effect2D>
  <effect2D name="empty" source=""/>
  <effect3D name="hat" source="hat/scene.xml" targetObjectType="humanHand" animation="head:nod:arm" perFaceStateControl="true"
            targetCameraNearPlane="0.5" targetCameraFarPlane="abc" accurateFaceMatching="1" fakeFace="1" fakeFaceTexture="skin.png" disable="1"/>
  <effect3D name="mask" source="mask.xml" targetObjectType="HumanFace" perFaceStateControl="yes" perTargetStateControl="no" fakeFaceTexture="ignored.png"/>
  <particle name="sparks" particleType="mouth" source_180="p180.xml">
    <emitter name="a" enabled="true" rateGain="-1" progress="0.5" threshold="0.25" type="actInc" place="left"/>
    <emitter enabled="true"/>
    <emitter name="b" type="actDec" place="middle"/>
  </particle>
  <particle name="nothing"><emitter name="c"/></particle>
  <distortion name="warp" source="warp.xml" inplace="1"/>
  <shapeBeautification name="shape"/>
  <makeup name="look1"/>
  <makeup name="look2"/>
  <sound name="ding" source="ding.wav"><x/></sound>
  <music name="theme" source="theme.mp3"/>
  <sound name="ding" source="ding2.wav"/>
  <sound name="silent"/>
  <eventTable>
    <event type="actInc" actType="blink" minInterval="-5">
      <trigger type="fxOn" target="sticker|hat" index="2,3" timeout="300"/>
      <trigger type="fxOff" target="sticker" timeout="-2"/>
      <trigger type="emitterOn" target="sparks" emitter=""/>
      <trigger type="bogus" target="sticker"/>
      <trigger type="playSound" target="" numLoops="2"/>
    </event>
    <event type="actDec" actType="Blink"><trigger type="fxOn" target="x"/></event>
    <event type="actDec" actType="jawDrop" threshold="7"/>
    <event type="gestureOn" gestureType="666"><trigger type="changeAnimation" target="hat" animation="head:shake:extra"/>
      <trigger type="changeAnimation" target="hat" animation="head"/></event>
    <event type="gestureOff" gestureType="iloveyou"/>
    <event type="faceEmerging"><trigger type="playMusic" target="theme" numLoops="-1"/></event>
    <event type="faceVanishing"><trigger type="stopMusic" target="theme|" index="-3"/></event>
    <event type="timer" time="1000" period="-500" count="3">
      <event type="timer" time="10"><trigger type="emitterOff" target="sparks" emitter="a" index="0,0"/></event>
      <junk/>
      <event type="faceEmerging"/>
    </event>
    <event type="swipe"/>
  </eventTable>
</arscene>
)";

// One long comparison pins defaults, clamping and dropping at once. A change to the parser or to
// the dump format shows up here first, and the expected text has to change together with it.
TEST(EkARSceneDescriptionTest, ReadsAFullSceneToItsCanonicalTextWithItsWarnings)
{
    // Eye centres are the midpoints of their two corners: (1,2,3) and (3,4,5) give (2,3,4).
    // Effects and audios without a source are missing from the dump, as are emitters without a
    // name. The 180 degree particle source lands in slot 2 of four. An absent far plane gives
    // 10000, but the unreadable "abc" gives 0.
    const SParsed parsed(kFullScene);
    // Negative feather, gain, interval, period and timeout read as 0, and the jawDrop threshold 7
    // is cut to 1. An absent trigger index gives first=-1, while "-3" gives 0. timeoutTrigger is 1
    // on the first event because one of its triggers has a positive timeout. An animation needs a
    // pair, so "head:nod:arm" keeps head:nod and the lone "head" drops its trigger.
    // perFaceStateControl counts on "mask", which targets a face, but not on "hat", which targets
    // a hand.
    EXPECT_EQ(parsed.dump(),
              "face=1 hand=1 avatar=1 maxFaces=2 maxHands=-1 actions=1 gestures=0 accurate=1\n"
              "anchors L(1,2,3)(3,4,5)=(2,3,4) R(-1,0,0)(-3,2,0)=(-2,1,0) nose(0,1,0)\n"
              "effect kind=6 name= disable=0 inplace=0 regional=0 feather=0 regions=\n"
              "effect kind=0 name=sticker disable=0 inplace=0 regional=1 feather=0 regions=0.1,0.2,0.3, "
              "source=sb/sticker.xml noBackground=1\n"
              "effect kind=1 name=hat disable=1 inplace=0 regional=0 feather=0 regions= source=hat/scene.xml target=1 "
              "animations=head:nod; perTarget=0 noPoseRot=0 accurate=1 fakeFace=1/skin.png near=0.5 far=0\n"
              "effect kind=1 name=mask disable=0 inplace=0 regional=0 feather=0 regions= source=mask.xml target=0 "
              "animations= perTarget=1 noPoseRot=0 accurate=0 fakeFace=0/ near=1 far=10000\n"
              "effect kind=2 name=sparks disable=0 inplace=0 regional=0 feather=0 regions= anchor=2 sources=;;p180.xml;; "
              "emitter(a place=1 enabled=1 threshold=0.25 gain=0 progress=0.5 type=1) "
              "emitter(b place=0 enabled=0 threshold=0 gain=0 progress=0 type=2)\n"
              "effect kind=4 name=warp disable=0 inplace=1 regional=0 feather=0 regions= source=warp.xml\n"
              "effect kind=3 name=shape disable=0 inplace=0 regional=0 feather=0 regions=\n"
              "effect kind=5 name=look1 disable=0 inplace=0 regional=0 feather=0 regions=\n"
              "effect kind=7 name= disable=0 inplace=0 regional=0 feather=0 regions=\n"
              "audio kind=0 name=ding source=ding.wav\n"
              "audio kind=1 name=theme source=theme.mp3\n"
              "audio kind=0 name=ding source=ding2.wav\n"
              "event type=0 minInterval=0 timeoutTrigger=1 action=17 increasing=1 threshold=0.5\n"
              "  trigger type=0 targets=sticker|hat| first=2 step=3 timeout=300 on=1\n"
              "  trigger type=0 targets=sticker| first=-1 step=0 timeout=0 on=0\n"
              "event type=0 minInterval=0 timeoutTrigger=0 action=15 increasing=0 threshold=1\n"
              "event type=3 minInterval=0 timeoutTrigger=0 gesture=11 on=1\n"
              "  trigger type=2 targets=hat| first=-1 step=0 timeout=0 object=head animation=shake\n"
              "event type=1 minInterval=0 timeoutTrigger=0\n"
              "  trigger type=4 targets=theme| first=-1 step=0 timeout=0 on=1 loops=-1\n"
              "event type=2 minInterval=0 timeoutTrigger=0\n"
              "  trigger type=4 targets=theme| first=0 step=0 timeout=0 on=0 loops=0\n"
              "event type=4 minInterval=0 timeoutTrigger=0 time=1000 period=0 count=3\n"
              "  event type=4 minInterval=0 timeoutTrigger=0 time=10 period=0 count=0\n"
              "    trigger type=1 targets=sparks| first=0 step=0 timeout=0 emitter=a on=0\n"
              "  event type=1 minInterval=0 timeoutTrigger=0\n");
    // Warnings come in document order. Type names are case sensitive, so "Blink" is refused where
    // "blink" was read, and its event goes together with its trigger. Other drops are silent: the
    // empty emitter name, the lone "head", the nested junk element and effects or audios without a
    // source leave no line here.
    EXPECT_EQ(parsed.warnings,
              "Found more than one makeup effect!\n"
              "AR scene: more than one audio has the name: ding\n"
              "Invalid trigger type: bogus\n"
              "Trigger target is empty!\n"
              "Invalid face action type: Blink\n"
              "Invalid gesture type: iloveyou\n"
              "Invalid event type: swipe\n");
}

// Kind 6 comes first in each list. Kinds 5, 3 and 7 are added when the file has none, and a
// customAvatar element fixes the place of kind 7.
TEST(EkARSceneDescriptionTest, CompletesTheEffectListAroundTheFilesEffects)
{
    struct SCase {
        const char* xml;
        const char* kinds; // effect kinds in order
    };
    // In the last case the distortion is dropped for its empty source. The avatar then gives 7
    // with the missing 5 and 3 put before it, and the 3D effect keeps its place behind them: "6 5
    // 3 7 1 ". In the third case makeup and shape are in the file, so only 6 and 7 are added.
    const SCase cases[] = {
        {"<arscene/>", "6 5 3 7 "},
        {"<arscene><customAvatar name=\"me\"/></arscene>", "6 5 3 7 "},
        {"<arscene><effect2D source=\"a\"/><makeup/><shapeBeautification/></arscene>", "6 0 5 3 7 "},
        {"<arscene><distortion source=\"\"/><customAvatar/><effect3D source=\"b\"/></arscene>", "6 5 3 7 1 "},
    };
    for (const SCase& c : cases) {
        const SParsed parsed(c.xml);
        // Stops the test before the loop below would go through a null description.
        ASSERT_TRUE(parsed.description) << c.xml;
        std::string kinds;
        for (const CEkARSceneEffect* effect : parsed.description->effects) {
            // Each kind is followed by a space, which is why the expected strings end in one.
            kinds += std::to_string(effect->kind) + " ";
            // Added effects must point back to the description just like those read from the file.
            EXPECT_EQ(effect->owner, parsed.description.get());
        }
        EXPECT_EQ(kinds, c.kinds) << c.xml;
    }
}

// A repeated name is a warning and not an error: the list keeps both effects, and only the lookup
// by name has to choose.
TEST(EkARSceneDescriptionTest, DuplicateNamesKeepTheFirstEffect)
{
    const SParsed parsed("<arscene><effect2D name=\"s\" source=\"one\"/><effect2D name=\"s\" source=\"two\"/></arscene>");
    ASSERT_TRUE(parsed.description);
    EXPECT_EQ(parsed.warnings, "AR scene: more than one effect has the name: s\n");
    // The cast is unchecked. It holds because the name "s" is given to 2D effects alone in this
    // scene.
    const auto* found = static_cast<const CEkARSceneEffect2D*>(parsed.description->findEffect("s"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, CEkString("one"));
    // Two effects from the file plus the added kinds 6, 5, 3 and 7.
    EXPECT_EQ(parsed.description->effects.size(), 6u); // both kept, both drawn
    // Added effects can have an empty name, so an empty search must not return one of them.
    EXPECT_FALSE(parsed.description->findEffect(""));
}

TEST(EkARSceneDescriptionTest, AnchorsAreReadOnlyWithFaceDetection)
{
    // Both anchors are given but faceDetection is absent, so they stay at zero.
    const SParsed off("<arscene leftInnerEyeCorner=\"1,1,1\" noseTip=\"5,5,5\"/>");
    EXPECT_EQ(EkARScenePoint(off.description->leftInnerEyeCorner), "(0,0,0)");
    EXPECT_EQ(EkARScenePoint(off.description->noseTip), "(0,0,0)");

    // With detection on and no anchors in the file, the nose tip falls back to the mean face. The
    // comparison is exact because the value is taken over unchanged.
    const SParsed on("<arscene faceDetection=\"true\"/>");
    const float* mean = EkMeanFace3D106Point(EkMeanFace3D106NoseTip);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(on.description->noseTip[i], mean[i]);
}

// The plain source attribute fills rotation 0 only. Rotation 1 has no source of its own and does
// not borrow that one, and 7 lies beyond the four slots; both answer with an empty string.
TEST(EkARSceneDescriptionTest, SourceForRotationAnswersOnlyStoredSources)
{
    const SParsed parsed("<arscene><particle name=\"p\" source=\"p0.xml\"/></arscene>");
    const auto* particle = static_cast<const CEkARSceneEffectParticle*>(parsed.description->findEffect("p"));
    ASSERT_TRUE(particle);
    EXPECT_EQ(particle->sourceForRotation(0), CEkString("p0.xml"));
    EXPECT_TRUE(particle->sourceForRotation(1).isEmpty());
    EXPECT_TRUE(particle->sourceForRotation(7).isEmpty());
}

// Downloaded scenes are joined onto their folder: a source that leaves it
// reads as empty, so its element is dropped.
TEST(EkARSceneDescriptionTest, SourcesOutsideTheSceneFolderAreRefused)
{
    struct SCase {
        const char* source;
        // True when the element survives without a warning, false when it is dropped with one.
        bool kept;
    };
    // What counts is whether the path ever climbs above its start. "./a/../b.xml" goes one level
    // down and back, so it stays; "a/../../b.xml" goes down one and up two. Backslashes separate
    // folders as slashes do, and a leading slash, a drive letter or a double backslash makes the
    // path absolute.
    const SCase cases[] = {
        {"a/b.xml", true},        {"./a/../b.xml", true},      {"../b.xml", false},
        {"a/../../b.xml", false}, {"/etc/passwd", false},      {"C:/x.xml", false},
        {"a\\..\\..\\b", false},  {"\\\\server\\x", false},
    };
    for (const SCase& c : cases) {
        // The same source goes into an effect and a sound, because both kinds of element have to
        // apply the rule.
        const std::string xml = std::string("<arscene><effect2D name=\"e\" source=\"") + c.source +
                                "\"/><sound name=\"s\" source=\"" + c.source + "\"/></arscene>";
        const SParsed parsed(xml.c_str());
        EXPECT_EQ(parsed.description->findEffect("e") != nullptr, c.kept) << c.source;
        EXPECT_EQ(parsed.description->audios.size(), c.kept ? 1u : 0u) << c.source;
        EXPECT_EQ(parsed.warnings.empty(), c.kept) << c.source << parsed.warnings;
    }
}

// Text that breaks off is not rejected as a whole: the root's attributes and the finished effect
// "a" stay, while "b", cut inside its source attribute, is not added.
TEST(EkARSceneDescriptionTest, MalformedXmlGivesWhatWasReadBeforeTheFault)
{
    const SParsed parsed("<arscene maxFaces=\"3\"><effect2D name=\"a\" source=\"a.xml\"/><effect2D name=\"b\" sou");
    ASSERT_TRUE(parsed.description);
    EXPECT_EQ(parsed.description->maxFaces, 3);
    EXPECT_TRUE(parsed.description->findEffect("a"));
    EXPECT_FALSE(parsed.description->findEffect("b"));

    // The scene must be the root element. One nested in another root is not searched for, and the
    // result is null.
    const SParsed none("<other><arscene maxFaces=\"1\"/></other>");
    EXPECT_FALSE(none.description);
}

} // namespace
