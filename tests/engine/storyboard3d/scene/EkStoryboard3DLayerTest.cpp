// Layers and image sources of "storyboard3d" descriptions.
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "tests/engine/storyboard3d/scene/EkStoryboard3DSceneFixture.h"

#include <functional>

namespace {

// A row is one test: its layer text is read inside an object table, then the log and the built
// layer are compared with the row. A null message demands an empty log, while a given message only
// has to occur in it, so further lines are tolerated.
struct SLayerCase {
    const char* name;
    std::string layer; // one "layer" element with id "L"
    const char* message;
    std::function<void(CEkStoryboard3DLayer*)> check; // null: the layer is dropped
};

// The name of a row becomes part of a test name, so it must be unique and made of letters, digits
// or underscores. Integers in the checks are the codes stored in the layer's fields; changing such
// a code means changing the rows that compare it.
const SLayerCase kLayers[] = {
    {"CapitalCgeKeepsGeometryFile",
     "<layer id='L' geometryType='geometryLoader'><geometryParamSet>"
     "<param name='modelFile' value='shapes/CUBE.CGE'/></geometryParamSet></layer>",
     nullptr, [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->geometryType, 5); }},
    {"OtherModelIsImported",
     "<layer id='L' geometryType='geometryLoader'><geometryParamSet>"
     "<param name='modelFile' value='model.fbx'/></geometryParamSet></layer>",
     nullptr, [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->geometryType, 6); }},
    {"EmptyModelFileIsImported", "<layer id='L' geometryType='geometryLoader'/>", nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // With no modelFile at all the layer takes the same path as 'model.fbx' and gets 6, not
         // the 5 given for a '.CGE' file. The effect must exist even though the element has no
         // geometryParamSet.
         EXPECT_EQ(layer->geometryType, 6);
         EXPECT_EQ(layer->geometryEffect->getEffectName(), CEkString("geometryLoader"));
     }},
    {"PolygonOffsetOneComma", "<layer id='L' geometryType='plane' polygonOffset='1,2'/>", nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // The text is split at the comma: '1,2' gives factor 1 and units 2, in that order.
         EXPECT_EQ(layer->polygonOffsetFactor, 1.0f);
         EXPECT_EQ(layer->polygonOffsetUnits, 2.0f);
     }},
    {"PolygonOffsetEmptyPartDropped", "<layer id='L' geometryType='plane' polygonOffset='1,,2'/>",
     nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // '1,,2' splits into '1', an empty piece and '2'. The empty piece is discarded before the
         // numbers are counted, so two remain and the value is accepted like '1,2'.
         EXPECT_EQ(layer->polygonOffsetFactor, 1.0f);
         EXPECT_EQ(layer->polygonOffsetUnits, 2.0f);
     }},
    {"PolygonOffsetThreeNumbersIgnored",
     "<layer id='L' geometryType='plane' polygonOffset='1,2,3'/>", nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // Three numbers remain here, so the whole attribute is ignored. Both fields stay 0
         // instead of taking the first two numbers.
         EXPECT_EQ(layer->polygonOffsetFactor, 0.0f);
         EXPECT_EQ(layer->polygonOffsetUnits, 0.0f);
     }},
    {"ExpectedArColonFormIgnored", "<layer id='L' geometryType='plane' expectedAR='16:9'/>",
     nullptr, [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->expectedAR, 0.0f); }},
    {"ExpectedArFourByThree", "<layer id='L' geometryType='plane' expectedAR='4v3'/>", nullptr,
     [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->expectedAR, 4.0f / 3.0f); }},
    {"CropWithoutTextureAr", "<layer id='L' geometryType='plane' textureMappingMode='crop'/>",
     nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // Crop mode needs a usable texture ratio, so a missing one becomes 1. The next row shows
         // that -2 is replaced in the same way, while 1.5 is kept.
         EXPECT_EQ(layer->textureMappingMode, 1);
         EXPECT_EQ(layer->expectedTextureAR, 1.0f);
     }},
    {"CropWithNegativeTextureAr",
     "<layer id='L' geometryType='plane' textureMappingMode='crop' expectedTextureAR='-2'/>",
     nullptr, [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->expectedTextureAR, 1.0f); }},
    {"CropWithTextureAr",
     "<layer id='L' geometryType='plane' textureMappingMode='crop' expectedTextureAR='1.5'/>",
     nullptr, [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->expectedTextureAR, 1.5f); }},
    {"TextureArWithoutCropStaysZero",
     "<layer id='L' geometryType='plane' expectedTextureAR='1.5'/>", nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // The attribute counts only together with crop mode: without it the given 1.5 is not
         // stored, and the fallback of 1 is not applied either.
         EXPECT_EQ(layer->textureMappingMode, 0);
         EXPECT_EQ(layer->expectedTextureAR, 0.0f);
     }},
    {"OverlayBlendingIsNormal", "<layer id='L' geometryType='plane' blendingMode='overlay'/>",
     "Invalid blending mode overlay",
     [](CEkStoryboard3DLayer* layer) { EXPECT_EQ(layer->blendingMode, 0); }},
    {"ShadingBlendingAndFaces",
     "<layer id='L' geometryType='cube' shadingMode='standard' blendingMode='screen' "
     "drawFront='false' drawBack='false'/>",
     nullptr,
     [](CEkStoryboard3DLayer* layer) {
         // Several attributes sit on one layer to show that reading one does not disturb another.
         // The effect takes its name from geometryType even without a parameter set.
         EXPECT_EQ(layer->geometryType, 3);
         EXPECT_EQ(layer->shadingMode, 1);
         EXPECT_EQ(layer->blendingMode, 3);
         EXPECT_FALSE(layer->drawFront);
         EXPECT_FALSE(layer->drawBack);
         EXPECT_EQ(layer->geometryEffect->getEffectName(), CEkString("cube"));
     }},
    {"GeometryParamsAreReadAsTheGeometryType",
     "<layer id='L' geometryType='sphere'><geometryParamSet name='cube'>"
     "<param name='radius' value='42'/></geometryParamSet>"
     "<geometryParamSet><param name='radius' value='7'/></geometryParamSet></layer>",
     "You can't have more than one geometry effect!",
     [](CEkStoryboard3DLayer* layer) {
         // The first set calls itself 'cube', yet radius is read as a parameter of the sphere,
         // because geometryType decides. The second set is refused with the message and must not
         // overwrite the first, hence 42 and not 7.
         EXPECT_EQ(layer->geometryEffect->getFloatParam(CEkString("radius"), 0, nullptr), 42.0);
     }},
    {"MissingGeometryTypeIsDroppedSilently", "<layer id='L'/>", nullptr, nullptr},
    {"UnknownGeometryTypeIsDropped", "<layer id='L' geometryType='torus'/>",
     "Invalid geometry type torus", nullptr},
};

} // namespace

// GoogleTest builds a new fixture object for each row, so a row starts with its own environment
// and log capture, and messages of one row cannot satisfy another.
class EkStoryboard3DLayerCases : public EkStoryboard3DSceneFixture,
                                 public testing::WithParamInterface<SLayerCase> {};

TEST_P(EkStoryboard3DLayerCases, ReadsAsTheCaseSays)
{
    const SLayerCase& c = GetParam();
    std::unique_ptr<CEkStoryboard3DScene> scene = readObjects(c.layer);
    // The log is tested before the layer, and its text is printed on failure, which shows what the
    // reader complained about when a message differs.
    if (c.message)
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    else
        EXPECT_EQ(log.text(), "");
    // A null check stands for a refused layer: the scene itself still exists but holds no layers.
    // Returning here keeps the code below from indexing an empty list.
    if (!c.check) {
        EXPECT_TRUE(scene->layers.empty());
        return;
    }
    // ASSERT ends the test on a wrong count, since the next line takes element 0 and would read
    // outside an empty list.
    ASSERT_EQ(scene->layers.size(), 1u);
    c.check(scene->layers[0]);
}

// Without the name function GoogleTest would number the tests; with it a failure shows the row's
// own name.
INSTANTIATE_TEST_SUITE_P(Layers, EkStoryboard3DLayerCases, testing::ValuesIn(kLayers),
                         [](const testing::TestParamInfo<SLayerCase>& info) {
                             return std::string(info.param.name);
                         });

// The table row for 'torus' looks for one message only. This test pins down both: the one that
// quotes the value and the general one.
TEST_F(EkStoryboard3DSceneFixture, UnknownGeometryTypeLogsTwice)
{
    // The returned scene is dropped at once. The messages remain readable because the log capture
    // belongs to the fixture, not to the scene.
    readObjects("<layer id='L' geometryType='torus'/>");
    EXPECT_TRUE(log.contains("Invalid geometry type torus"));
    EXPECT_TRUE(log.contains("Invalid geometry type!"));
}

TEST_F(EkStoryboard3DSceneFixture, ImageSourcesBindToLayers)
{
    // Each layer covers one outcome of looking up its source: the first input, a second input that
    // this scene lacks, a file with an upper-case extension, and an id that no image source
    // declares.
    const std::string layers = "<camera id='C'/>"
                               "<layer id='first' geometryType='plane' source='in1'/>"
                               "<layer id='second' geometryType='plane' source='in2'/>"
                               "<layer id='caf' geometryType='plane' source='seq'/>"
                               "<layer id='none' geometryType='plane' source='nothing'/>";
    // Eight entries, of which four must survive: 'in1', 'seq', the first 'still' and 'blurred'.
    // The others fail through the missing second input, a repeated id, a missing id or a missing
    // path.
    const std::string sources =
        "<imageSourceTable>"
        "<imageSource id='in1' path=':1'><effect name='camera'/></imageSource>"
        "<imageSource id='in2' path=':2'/>"
        "<imageSource id='seq' path='clips/WAVE.CAF'/>"
        "<imageSource id='still' path='a.png' cafLoopMode='mirror'/>"
        "<imageSource id='blurred' path='b.png'><effect name='basicCC'/><other/></imageSource>"
        "<imageSource id='still' path='c.png'/>"
        "<imageSource path='d.png'/><imageSource id='e'/>"
        "</imageSourceTable>";
    // Declared after the object table: still bound.
    std::unique_ptr<CEkStoryboard3DScene> scene = readObjects(layers, "", sources);
    // This comes from the 'camera' effect inside 'in1'. The effect is rejected but its image
    // source is kept, as the checks on 'first' show.
    EXPECT_TRUE(log.contains("Invalid effect category 1"));
    EXPECT_TRUE(log.contains("Image source with id=still already existed!"));
    EXPECT_TRUE(log.contains("Id is empty!"));
    EXPECT_TRUE(log.contains("Path is empty!"));

    // The cast is unchecked, so use this only with ids that belong to layers. An unknown id gives
    // null, which the callers below would dereference.
    auto layer = [&](const char* id) {
        return static_cast<CEkStoryboard3DLayer*>(EkSceneObject(*scene, id));
    };
    // The binding must be known to exist before the following lines read through the pointer.
    ASSERT_NE(layer("first")->imageSource, nullptr);
    EXPECT_EQ(layer("first")->imageSource->type, 3);
    EXPECT_TRUE(layer("first")->imageSource->effects.empty());
    // A single-input scene has no second input.
    EXPECT_EQ(scene->imageSources.count(CEkString("in2")), 0u);
    // Because 'in2' was refused, its layer ends up unbound, just like 'none', whose source id was
    // not declared. The layer itself stays in the scene in both cases.
    EXPECT_EQ(layer("second")->imageSource, nullptr);
    ASSERT_NE(layer("caf")->imageSource, nullptr);
    // The extension is matched without regard to case, so 'WAVE.CAF' gets type 2. It has no
    // cafLoopMode attribute, and 1 is the value used then.
    EXPECT_EQ(layer("caf")->imageSource->type, 2);
    EXPECT_EQ(layer("caf")->imageSource->cafLoopMode, 1);
    EXPECT_EQ(layer("none")->imageSource, nullptr);
    // The map owns the image source, so this pointer is good only while the scene lives. If the id
    // were missing, at() would throw and fail the test.
    CEkStoryboard3DImageSource* still = scene->imageSources.at(CEkString("still")).get();
    EXPECT_EQ(still->type, 0);
    // The repeated id does not replace the earlier entry: the path is still 'a.png', not 'c.png'.
    EXPECT_EQ(still->path, CEkString("a.png"));
    EXPECT_EQ(still->cafLoopMode, 1); // not a CAF: "cafLoopMode" is not read
    // The known effect is stored, and the 'other' element beside it is passed over without adding
    // anything.
    EXPECT_EQ(scene->imageSources.at(CEkString("blurred"))->effects.size(), 1u);
    EXPECT_EQ(scene->imageSources.size(), 4u);
}

TEST_F(EkStoryboard3DSceneFixture, SecondInputAndLoopModesInTransitions)
{
    // No object table is needed, so the document is given whole. The final true announces two
    // inputs, which is what makes the path ':2' acceptable here.
    std::unique_ptr<CEkStoryboard3DScene> scene =
        read("<storyboard3d><imageSourceTable>"
             "<imageSource id='in2' path=':2'/>"
             "<imageSource id='m' path='x.caf' cafLoopMode='mirror'/>"
             "<imageSource id='l' path='y.caf' cafLoopMode='repeatLastFrame'/>"
             "<imageSource id='n' path='z.caf' cafLoopMode='none'/>"
             "<imageSource id='d' path='w.caf' cafLoopMode='default'/>"
             "</imageSourceTable></storyboard3d>",
             true);
    // Writing 'default' is not the same as leaving the attribute out: the word gives -1, while the
    // previous test gets 1 for a CAF file without the attribute.
    const std::pair<const char*, int32_t> expected[] = {{"m", 2}, {"l", 3}, {"n", 0}, {"d", -1}};
    EXPECT_EQ(scene->imageSources.at(CEkString("in2"))->type, 4);
    for (const auto& e : expected)
        EXPECT_EQ(scene->imageSources.at(CEkString(e.first))->cafLoopMode, e.second) << e.first;
}

TEST_F(EkStoryboard3DSceneFixture, LayerAspectCorrectionScalesX)
{
    std::unique_ptr<CEkStoryboard3DScene> scene =
        readObjects("<layer id='L' geometryType='plane' expectedAR='1v1'/>");
    // '1v1' asks for a ratio of 1. At an actual ratio of 2 the layer's x scale becomes 2 / 1 = 2.
    scene->updateTransforms(0.0, 2.0f, nullptr);
    EXPECT_FLOAT_EQ(scene->layers[0]->worldTransform(0, 0), 2.0f);
    // 1.004 is close enough to 1 to count as equal, so the scale is exactly 1 and not 1.004. The
    // second call also shows that the transform is rebuilt, not multiplied onto the earlier 2.
    scene->updateTransforms(0.0, 1.004f, nullptr);
    EXPECT_FLOAT_EQ(scene->layers[0]->worldTransform(0, 0), 1.0f);
}
