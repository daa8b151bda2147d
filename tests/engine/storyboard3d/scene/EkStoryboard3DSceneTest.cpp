// Reading "storyboard3d" descriptions: the root, cameras, lights, axes and
// links, each rule shown by a small description and its log.
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLight.h"
#include "tests/engine/storyboard3d/scene/EkStoryboard3DSceneFixture.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>
#include <functional>

namespace {

// The rule table below reads this string while it is being built, so it must be defined earlier in
// the file.
const std::string kLayer = "<layer id='L' geometryType='plane'/>";

// Unlike a layer case, the text here is a complete document. A null check means that the message
// alone is tested, not that the scene should be empty.
struct SSceneRule {
    const char* name;
    std::string text;
    const char* message; // a critical line the rule logs, or null
    std::function<void(CEkStoryboard3DScene&)> check;
};

// The second argument is attribute text placed inside the root tag, for example "sceneHeight='0'".
std::string objects(const std::string& content, const std::string& root = "")
{
    return "<storyboard3d " + root + "><objectTable>" + content + "</objectTable></storyboard3d>";
}

// Ids count from 0, so lights(4) yields 'light0' to 'light3' and the fourth light is 'light3'.
std::string lights(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<light id='light" + std::to_string(i) + "'/>";
    return text;
}

// The link table is deliberately written before the objects: the ids it names are still unknown
// when it is read, so links have to be kept until the objects exist.
std::string linked(const std::string& links, const std::string& objectTable)
{
    return "<storyboard3d><linkTable>" + links + "</linkTable><objectTable>" + objectTable +
           "</objectTable></storyboard3d>";
}

// Names must be unique and fit for a GoogleTest name. A row with a null message also proves that
// its description is read without any log output.
const SSceneRule kRules[] = {
    {"RootOnlyIsInvalidWithDefaults", "<storyboard3d/>", nullptr,
     [](CEkStoryboard3DScene& scene) {
         // A root without content is read quietly but is not a usable scene. The values below are
         // what the fields hold when the attributes are missing.
         EXPECT_TRUE(scene.isInvalid());
         EXPECT_EQ(scene.sceneHeight, 720.0);
         EXPECT_EQ(scene.durationMs, 1000.0);
         EXPECT_TRUE(scene.zBuffer);
         EXPECT_FALSE(scene.antiAliasing);
         EXPECT_FALSE(scene.stretch);
         EXPECT_EQ(scene.viewFrom, 0);
         EXPECT_TRUE(scene.objects.empty());
     }},
    {"CameraAndLayerMakeAValidScene", objects("<camera id='C'/>" + kLayer), nullptr,
     [](CEkStoryboard3DScene& scene) {
         // One camera and one layer are enough to make the scene valid. With the default viewFrom
         // the camera becomes the view camera; the next row shows that a height of 0 spoils the
         // same content.
         EXPECT_FALSE(scene.isInvalid());
         EXPECT_EQ(scene.viewCamera, EkSceneObject(scene, "C"));
     }},
    {"NonPositiveHeightIsInvalid", objects("<camera id='C'/>" + kLayer, "sceneHeight='0'"), nullptr,
     [](CEkStoryboard3DScene& scene) { EXPECT_TRUE(scene.isInvalid()); }},
    {"ViewFromFrontSendsCamerasToRenderCameras",
     objects("<camera id='A'/><camera id='B'/>" + kLayer, "viewFrom='front'"), nullptr,
     [](CEkStoryboard3DScene& scene) {
         // With 'front' both cameras go into renderCameras, where two are allowed. viewCamera
         // therefore stays null, and the scene is invalid although it has a layer.
         EXPECT_EQ(scene.viewFrom, 1);
         EXPECT_EQ(scene.renderCameras.size(), 2u);
         EXPECT_EQ(scene.viewCamera, nullptr);
         EXPECT_TRUE(scene.isInvalid());
     }},
    {"UnknownViewFromIsLogged", "<storyboard3d viewFrom='sideways'/>",
     "Unknow storyboard 3d view from viewFrom = sideways",
     [](CEkStoryboard3DScene& scene) { EXPECT_EQ(scene.viewFrom, 0); }},
    {"SecondViewCameraIsRefusedAndItsIdFreed",
     objects("<camera id='A'/><camera id='B'/><axis id='B'/>"),
     "We can't have more than one view camera!",
     [](CEkStoryboard3DScene& scene) {
         // The first camera wins. The refused one must also give up its id, otherwise the axis
         // that follows with id 'B' would be rejected as a duplicate.
         EXPECT_EQ(scene.viewCamera, EkSceneObject(scene, "A"));
         ASSERT_NE(EkSceneObject(scene, "B"), nullptr);
         EXPECT_EQ(EkSceneObject(scene, "B")->kind(), CEkStoryboard3DObjectBase::Axis);
     }},
    {"FourthLightIsRefused", objects(lights(4)), "We can't have more than 3 lights!",
     [](CEkStoryboard3DScene& scene) {
         // The refused light must be missing from both places, the list of lights and the id map.
         EXPECT_EQ(scene.lights.size(), 3u);
         EXPECT_EQ(EkSceneObject(scene, "light3"), nullptr);
     }},
    {"InvalidLightTypeDropsTheLight", objects("<light id='S' type='spot'/>"),
     "Invalid light type spot",
     [](CEkStoryboard3DScene& scene) { EXPECT_TRUE(scene.lights.empty()); }},
    {"DirectionalLightReadsItsType",
     objects("<light id='D' type='directional'><paramSet><param name='rotY' value='30'/>"
             "</paramSet></light>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         // The count is asserted first because the next lines use element 0. The type attribute
         // also picks the effect 'directionalLight', although the paramSet carries no name.
         ASSERT_EQ(scene.lights.size(), 1u);
         EXPECT_EQ(scene.lights[0]->lightType, 1);
         EXPECT_EQ(scene.lights[0]->internalEffect->getEffectName(), CEkString("directionalLight"));
     }},
    {"ClippingPlanesAreRaised", objects("<camera id='C' nearPlane='0.01' farPlane='0.5'/>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         // Both planes are raised to a minimum: 0.01 becomes 0.1, and 0.5 becomes 1.1, which is 1
         // beyond the raised near plane.
         EXPECT_FLOAT_EQ(scene.viewCamera->nearPlane, 0.1f);
         EXPECT_FLOAT_EQ(scene.viewCamera->farPlane, 1.1f);
     }},
    {"OrthographicCamera", objects("<camera id='C' projectionMode='orthographic' selected='yes'/>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         EXPECT_EQ(scene.viewCamera->projectionMode, 1);
         // The word 'yes' is accepted as true.
         EXPECT_TRUE(scene.viewCamera->selected);
     }},
    {"StretchWithoutDurationStaysFalse", "<storyboard3d stretch='true'/>", nullptr,
     [](CEkStoryboard3DScene& scene) { EXPECT_FALSE(scene.stretch); }},
    {"StretchWithDuration", "<storyboard3d stretch='true' duration='2500'/>", nullptr,
     [](CEkStoryboard3DScene& scene) {
         // stretch takes effect only when a duration is given as well; the row above has the same
         // attribute alone and stays false.
         EXPECT_TRUE(scene.stretch);
         EXPECT_EQ(scene.durationMs, 2500.0);
     }},
    {"CameraWithoutParamSetHasDefaults", objects("<camera id='C'/>"), nullptr,
     [](CEkStoryboard3DScene& scene) {
         // A camera without a paramSet must still get an effect, since its parameters are read
         // through it. The assertion stops the test before a null pointer is used.
         SEkStoryboardEffectInfo* effect = scene.viewCamera->internalEffect.get();
         ASSERT_NE(effect, nullptr);
         EXPECT_EQ(effect->getFloatParam(CEkString("transZ"), 0, nullptr), 2000.0);
         EXPECT_NEAR(effect->getFloatParam(CEkString("fovY"), 0, nullptr), 20.4079, 1e-9);
     }},
    {"ParamSetNameDoesNotChooseTheType",
     objects("<camera id='C'><paramSet name='layer'><param name='fovY' value='40'/>"
             "</paramSet></camera>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         // The element decides the effect type, not the name in the set. Had 'layer' been used,
         // this would not be the 'camera' effect whose fovY is 40.
         EXPECT_EQ(scene.viewCamera->internalEffect->getEffectName(), CEkString("camera"));
         EXPECT_EQ(scene.viewCamera->internalEffect->getFloatParam(CEkString("fovY"), 0, nullptr),
                   40.0);
     }},
    {"SecondParamSetIsRefused",
     objects("<axis id='X'><paramSet><param name='transX' value='5'/></paramSet>"
             "<paramSet><param name='transX' value='9'/></paramSet></axis>"),
     "You can't have more than one internal effect!",
     [](CEkStoryboard3DScene& scene) {
         // The first set is kept whole: transX is 5, and the 9 from the refused set does not reach
         // it.
         EXPECT_EQ(EkSceneObject(scene, "X")
                       ->internalEffect->getFloatParam(CEkString("transX"), 0, nullptr),
                   5.0);
     }},
    {"UnknownParameterTakesTheDefault",
     objects("<axis id='X'><paramSet><param name='bogus' value='5'/></paramSet></axis>"),
     "Invalid param name bogus",
     [](CEkStoryboard3DScene& scene) {
         // The bad parameter is logged, but the axis and its effect survive, and a parameter that
         // was not given still answers with its default.
         EXPECT_EQ(EkSceneObject(scene, "X")->internalEffect->getFloatParam(CEkString("scaleX"),
                                                                            0, nullptr),
                   1.0);
     }},
    {"ObjectWithoutIdIsDropped", objects("<axis/>"), "Id is empty!",
     [](CEkStoryboard3DScene& scene) { EXPECT_TRUE(scene.objects.empty()); }},
    {"DuplicateIdIsRefused", objects("<axis id='X'/><light id='X'/>"),
     "Object with id=X already existed!",
     [](CEkStoryboard3DScene& scene) {
         // Ids are shared by all kinds of object, so a light collides with an axis. The light must
         // not slip into the list of lights after being refused.
         EXPECT_EQ(scene.objects.size(), 1u);
         EXPECT_TRUE(scene.lights.empty());
     }},
    {"LinkerBeforeItsObjectsStillLinks",
     linked("<linker id='P'><target id='A'/><target id='B'/></linker>",
            "<axis id='A'/><axis id='B'/><axis id='P'/>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         // The linker 'P' becomes the parent of both targets even though no object existed when
         // the links were read. Being a linker does not give 'P' a parent of its own.
         EXPECT_EQ(EkSceneObject(scene, "A")->parent, EkSceneObject(scene, "P"));
         EXPECT_EQ(EkSceneObject(scene, "B")->parent, EkSceneObject(scene, "P"));
         EXPECT_EQ(EkSceneObject(scene, "P")->parent, nullptr);
     }},
    {"SelfLinkOnlyLogs", linked("<linker id='A'><target id='A'/></linker>", "<axis id='A'/>"),
     "Linker id and target id have the same name A",
     [](CEkStoryboard3DScene& scene) { EXPECT_EQ(EkSceneObject(scene, "A")->parent, nullptr); }},
    {"TwoLinkersOfOneIdAddTargets",
     linked("<linker id='P'><target id='A'/></linker><linker id='P'><target id='B'/></linker>",
            "<axis id='A'/><axis id='B'/><axis id='P'/>"),
     nullptr,
     [](CEkStoryboard3DScene& scene) {
         // A second linker with the same id adds its target to the first one's; it does not
         // replace them.
         EXPECT_EQ(EkSceneObject(scene, "A")->parent, EkSceneObject(scene, "P"));
         EXPECT_EQ(EkSceneObject(scene, "B")->parent, EkSceneObject(scene, "P"));
     }},
    {"LinkerWithoutId", linked("<linker><target id='A'/></linker>", "<axis id='A'/>"),
     "Linker id is empty!", nullptr},
    {"UnknownLinker", linked("<linker id='Q'><target id='A'/></linker>", "<axis id='A'/>"),
     "Failed to find linker with id=Q", nullptr},
    {"UnknownTarget", linked("<linker id='A'><target id='Z'/></linker>", "<axis id='A'/>"),
     "Failed to find target with id=Z", nullptr},
    // Fault mended: a cycle would make the transform recursion endless.
    {"LinkClosingACycleIsRefused",
     linked("<linker id='A'><target id='B'/></linker><linker id='B'><target id='C'/></linker>"
            "<linker id='C'><target id='A'/></linker>",
            "<axis id='A'/><axis id='B'/><axis id='C'/>"),
     "would close a cycle!",
     [](CEkStoryboard3DScene& scene) {
         // The links ask for A over B, B over C and C over A. Any two of them are fine, and the
         // third closes the ring. Only the number of parents is checked, which leaves open which
         // link is the refused one.
         int linkedCount = 0;
         for (const char* id : {"A", "B", "C"})
             linkedCount += EkSceneObject(scene, id)->parent != nullptr;
         EXPECT_EQ(linkedCount, 2);
         // This call has to return and leave a valid world transform on all three objects; walking
         // up the parents must come to an end for that.
         scene.updateTransforms(0.0, 1.0f, nullptr);
         for (const char* id : {"A", "B", "C"})
             EXPECT_TRUE(EkSceneObject(scene, id)->worldTransformValid);
     }},
};

} // namespace

// Each rule runs on a fresh fixture, so neither scenes nor log lines carry over from one rule to
// the next.
class EkStoryboard3DSceneRules : public EkStoryboard3DSceneFixture,
                                 public testing::WithParamInterface<SSceneRule> {};

TEST_P(EkStoryboard3DSceneRules, ReadsAsTheRuleSays)
{
    const SSceneRule& rule = GetParam();
    std::unique_ptr<CEkStoryboard3DScene> scene = read(rule.text);
    // Even a description that breaks the rules must give a scene object, possibly an invalid one,
    // and the checks below dereference it.
    ASSERT_NE(scene, nullptr);
    if (rule.message)
        EXPECT_TRUE(log.contains(rule.message)) << log.text();
    else
        EXPECT_EQ(log.text(), "");
    // Calling an empty std::function would throw, and the rows that test only a linker message
    // have none.
    if (rule.check)
        rule.check(*scene);
}

// The row name replaces the running number in the test name, so one rule can be selected by a
// filter.
INSTANTIATE_TEST_SUITE_P(Rules, EkStoryboard3DSceneRules, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<SSceneRule>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EkStoryboard3DSceneFixture, BadDocumentsGiveInvalidScenesWithoutCrashing)
{
    // 20000 open tags without an end test the skipping of unknown elements: code that recursed
    // once per level could run out of stack here.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    // Used only in shortened form. Half of it ends inside the layer tag, after a complete camera,
    // so the cut scene has a camera but no layer.
    const std::string valid = objects("<camera id='C'/>" + kLayer);
    // The texts range from empty input and stray bytes to deep nesting in the object table and in
    // a camera. The last is well-formed XML with unusable values and no camera.
    const std::string documents[] = {
        "",
        "garbage \x01\x02 <<<",
        valid.substr(0, valid.size() / 2),
        "<storyboard3d><objectTable>" + deep,
        "<storyboard3d><objectTable><camera id='C'>" + deep,
        "<storyboard3d sceneHeight='x' duration='-1e999' viewFrom=''><objectTable><layer "
        "id='L' geometryType='sphere'><geometryParamSet><param name='radius' "
        "value='expr:(('/></geometryParamSet></layer></objectTable></storyboard3d>",
    };
    for (const std::string& document : documents) {
        std::unique_ptr<CEkStoryboard3DScene> scene = read(document);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->isInvalid());
        // Updating must also survive a scene that is invalid, where the view camera or the layers
        // may be missing.
        scene->updateTransforms(10.0, 1.5f, nullptr);
    }
}

TEST_F(EkStoryboard3DSceneFixture, OtherElementsAreSkippedWhole)
{
    // A scene inside another element is not looked for.
    std::unique_ptr<CEkStoryboard3DScene> wrapped =
        read("<doc><storyboard3d sceneHeight='360'/></doc>");
    // The root element here is 'doc', so the inner 360 is not applied and the default 720 remains.
    EXPECT_EQ(wrapped->sceneHeight, 720.0);

    // Three unknown elements stand at different depths. The axes 'hidden' and 'inner' have a known
    // tag but lie inside unknown elements, so they must be skipped along with them.
    std::unique_ptr<CEkStoryboard3DScene> scene = read(
        "<storyboard3d sceneHeight='360'><other><objectTable><axis id='hidden'/>"
        "</objectTable></other><objectTable><camera id='C'/>" +
        kLayer + "<mesh id='M'><axis id='inner'/></mesh></objectTable><unknown/></storyboard3d>");
    EXPECT_EQ(scene->sceneHeight, 360.0);
    EXPECT_FALSE(scene->isInvalid());
    // Only 'C' and 'L' are registered. The objects after 'other' are still read, which shows that
    // skipping ends at the right closing tag.
    EXPECT_EQ(scene->objects.size(), 2u);
    // Unknown elements are passed over silently, unlike unknown attribute values such as
    // viewFrom='sideways', which are logged.
    EXPECT_EQ(log.text(), "");
}

TEST_F(EkStoryboard3DSceneFixture, FileScenesAreSharedByPathAndParsedOnce)
{
    const std::string path = EkFreshTestFolder() + "/scene.xml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << objects("<camera id='C'/>" + kLayer, "sceneHeight='480'");
    const CEkString key(path.c_str());
    CEkStoryboard3DScene* first = environment.acquireSceneFile(key, 1000.0, false);
    // Rewritten after the first read: a second user must get the parsed scene.
    std::ofstream(path) << "<storyboard3d sceneHeight='10'/>";
    CEkStoryboard3DScene* second = environment.acquireSceneFile(key, 1000.0, false);
    // The same pointer comes back for the same path. The height of 480 confirms it: a second parse
    // would have found the rewritten 10.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->sceneHeight, 480.0);
    // Each acquire adds a use, so two releases must follow. The registry drops the scene once both
    // have been given back, and its size returns to 0.
    EXPECT_EQ(environment.scenes->useCount(key), 2);
    environment.releaseScene(first);
    environment.releaseScene(second);
    EXPECT_EQ(environment.scenes->size(), 0);
}

TEST_F(EkStoryboard3DSceneFixture, MissingFileIsNotRegisteredAndIsReadOnceItExists)
{
    const std::string path = EkFreshTestFolder() + "/late.xml";
    const CEkString key(path.c_str());
    // A failed read returns null, and the size of 0 below shows that it leaves no entry. A
    // remembered failure would hide the file once it exists.
    EXPECT_EQ(environment.acquireSceneFile(key, 1000.0, false), nullptr);
    // The message is tested in two pieces, so the check does not depend on the folder that stands
    // between them.
    EXPECT_TRUE(log.contains("Description file "));
    EXPECT_TRUE(log.contains("late.xml doesn't exists!"));
    EXPECT_EQ(environment.scenes->size(), 0);

    // Written after the failed call: the next call reads it.
    std::ofstream(path) << objects("<camera id='C'/>" + kLayer, "sceneHeight='480'");
    // The key is unchanged, so success here comes from looking at the disk again.
    CEkStoryboard3DScene* scene = environment.acquireSceneFile(key, 1000.0, false);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isInvalid());
    EXPECT_EQ(scene->sceneHeight, 480.0);
    // The count is 1, not 2: the failed call did not count as a use, and so needs no release. The
    // single release below balances this acquire.
    EXPECT_EQ(environment.scenes->useCount(key), 1);
    environment.releaseScene(scene);
}
