// What each layer kind hands its sub-effect: read from the makeup settings
// into a frame state, written into settings of the sub-effects' own
// descriptors.
#include "engine/effects/beauty/makeup/EkMakeupSubEffectSettings.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupFrameState.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupReferenceFace.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Settings are reference counted, so the smart pointer has to give its reference back through
// Release() instead of deleting the object.
struct SReleaseSettings {
    void operator()(IEkEffectSettings* settings) const { settings->Release(); }
};
using Settings = std::unique_ptr<IEkEffectSettings, SReleaseSettings>;

// Each test starts from the same makeup settings and parsed description: it changes the settings,
// takes a frame state with read(), passes that state and a layer to an EkSet function, and checks
// what arrived in the sub-effect's own settings.
class EkMakeupSubEffectSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Descriptors are looked up by name further down, so registration has to come before the
        // first settingsOf().
        EkRegisterBuiltinEffectsOnce();
        makeup = settingsOf("makeup");
        makeup->SetTimes(40000, 0, 1000000);
        CEkStoryboard3DFakeFaceLandmarks* face = EkMakeupReferenceFace();
        makeup->SetArbDataVal(CEkMakeupDesc::ParamFaceLandmarks, face);
        // The settings keep the face for later reads, so the reference obtained from
        // EkMakeupReferenceFace() is given back here.
        face->release();
        makeup->SetFloatArray(CEkMakeupDesc::ParamPoseMatrix, EkMakeupPoseAt(300.0f, 5.0f).data(),
                              16);
        description.reset(new SEkMakeupDescription(nullptr));
        description->folder = CEkString("F");
        // The order of the children fixes the indices the tests use for "lip": 0 is 3D, 1 is 2D, 2
        // is distortion and 3 is highlight. Sources get the folder in front, so "s.xml" comes out
        // as "F/s.xml".
        CEkXmlStreamReader reader(CEkString(R"(<makeup>
            <effect id="lip" textureColor="1,0,0,0.5"><effect3D source="s.xml"/>
              <effect2D source="b.xml"/><distortion source="w.xml" intensity="0.5"/>
              <highlight intensity="0.25"/></effect>
            <effect id="other" textureColor="0,1,0"><effect2D source="o.xml"/></effect></makeup>)"));
        description->readDocument(reader, 0);
        lip = description->findEffect(CEkString("lip"));
        ASSERT_TRUE(lip);
        auto& layer3D = static_cast<CEkMakeupEffectLayer3D&>(*lip->layers[0]);
        // The XML carries no materials, so one is put in by hand at "face", 1; its opacity of 0.8
        // is the base value that the package test expects to see scaled.
        SEkMaterialTextureSet material;
        material.opacity = 0.8f;
        layer3D.materialInfo->materials()[CEkString("face")].emplace(1, material);
    }
    // The caller owns the result. The descriptor's reference is only needed to make the settings
    // and is dropped before they are returned.
    static Settings settingsOf(const char* name)
    {
        IEkEffectSettings* made = nullptr;
        IEkEffectDescriptor* descriptor = nullptr;
        EXPECT_EQ(EkCreateVideoEffectDescriptor(name, &descriptor), EkOk) << name;
        descriptor->CreateSettings(&made);
        descriptor->Release();
        return Settings(made);
    }
    // Values are taken at the moment of the call, so a test has to set up the makeup settings
    // first and read again after a change.
    SEkMakeupFrameState read()
    {
        SEkMakeupFrameState state;
        state.read(makeup.get(), nullptr);
        return state;
    }
    // The cast is unchecked: Layer has to match the kind of layer the XML in SetUp() puts at that
    // index.
    template <class Layer>
    const Layer& layer(size_t index) const
    {
        return static_cast<const Layer&>(*lip->layers[index]);
    }
    // The size is asked first so that the whole array is copied, whatever its length.
    static std::vector<float> floats(IEkEffectSettings* settings, int32_t id)
    {
        std::vector<float> values(size_t(settings->GetFloatArraySize(id)));
        settings->GetFloatArrayRange(id, 0, int(values.size()), values.data());
        return values;
    }
    // An object of another type comes back as an empty reference, so a truth test on the result
    // checks presence and type together.
    template <class T>
    static EkMakeupDataRef<T> object(IEkEffectSettings* settings, int32_t id)
    {
        EkMakeupDataRef<CEkFxArbitraryData> data = EkMakeupArbitraryData(settings, id);
        return EkMakeupDataRef<T>(dynamic_cast<T*>(data.release()));
    }

    Settings makeup;
    std::unique_ptr<SEkMakeupDescription> description;
    // Points into the description, so it is valid only as long as that object lives.
    const SEkMakeupEffect* lip = nullptr;
};

TEST_F(EkMakeupSubEffectSettingsTest, PackageLayersGetTheirSubEffectsValues)
{
    // The plain id addresses part 0, to which "lip" belongs; the next part's value lies 100 ids
    // further on.
    makeup->SetFloatVal(CEkMakeupDesc::ParamPartIntensity, 0.5);
    SEkMakeupFrameState state = read();
    ASSERT_TRUE(state.hasFace());
    EXPECT_EQ(state.projected[0].size(), 212u);

    Settings scene = settingsOf("storyboard3d");
    EkSetPackage3DSettings(scene.get(), &state, layer<CEkMakeupEffectLayer3D>(0));
    EXPECT_EQ(scene->GetStringVal(100), CEkString("F/s.xml"));
    EXPECT_TRUE(scene->GetBooleanVal(1000) && scene->GetBooleanVal(1200));
    EXPECT_EQ(floats(scene.get(), -1100),
              floats(makeup.get(), CEkMakeupDesc::ParamPoseMatrix)); // unchanged
    // A transparent part colour lets the description's colour through, premultiplied.
    auto textures = object<CEkStoryboard3DTextureInfo>(scene.get(), 1800);
    ASSERT_TRUE(textures);
    EXPECT_EQ(textures->mode, 1);
    ASSERT_EQ(textures->entries.size(), 1u);
    EXPECT_EQ(textures->entries[0].first, CEkString("makeup_lip_"));
    // Red 1 times alpha 0.5 gives 0.5. The part's intensity does not enter the colour: it would
    // bring alpha down to 0.25.
    EXPECT_FLOAT_EQ(textures->entries[0].second.red, 0.5f);
    EXPECT_FLOAT_EQ(textures->entries[0].second.alpha, 0.5f);
    // Material opacities scale with the part's intensity, on a copy.
    auto materials = object<CEkStoryboard3DMaterialInfo>(scene.get(), 1700);
    ASSERT_TRUE(materials);
    EXPECT_FLOAT_EQ(materials->materials().at(CEkString("face")).at(1).opacity, 0.4f);
    // The description outlives the frame. Were its own material scaled, repeated frames would
    // compound: 0.8, 0.4, 0.2.
    EXPECT_FLOAT_EQ(layer<CEkMakeupEffectLayer3D>(0)
                        .materialInfo->materials()
                        .at(CEkString("face"))
                        .at(1)
                        .opacity,
                    0.8f);

    Settings storyboard = settingsOf("storyboard");
    EkSet2DSettings(storyboard.get(), state, layer<CEkMakeupEffectLayer2D>(1));
    EXPECT_EQ(storyboard->GetStringVal(100), CEkString("F/b.xml"));
    // "lip" is a part, so its intensity of 0.5 arrives here.
    EXPECT_DOUBLE_EQ(storyboard->GetFloatVal(450), 0.5);
    // The start values differ from all three expected ones, so a GetTimes() that wrote nothing
    // could not pass.
    int64_t time = 0, start = 1, end = 0;
    storyboard->GetTimes(&time, &start, &end);
    EXPECT_EQ(time, 40000);
    EXPECT_EQ(start, 0);
    // Time and start are passed on, but the makeup's end of 1000000 is not.
    EXPECT_EQ(end, INT64_MIN);
    // The same settings are filled a second time, so the 0.5 left by the lip layer has to be
    // overwritten.
    EkSet2DSettings(storyboard.get(), state,
                    static_cast<const CEkMakeupEffectLayer2D&>(
                        *description->findEffect(CEkString("other"))->layers[0]));
    EXPECT_DOUBLE_EQ(storyboard->GetFloatVal(450), 1.0); // not a part

    Settings warp = settingsOf("general warp");
    EkSetDistortionSettings(warp.get(), &state, layer<CEkMakeupEffectLayerDistortion>(2));
    EXPECT_EQ(warp->GetStringVal(130), CEkString("F/w.xml"));
    // The layer and its part are both at 0.5, and the value is not their product, 0.25.
    EXPECT_DOUBLE_EQ(warp->GetFloatVal(120), 0.5);
    EXPECT_EQ(warp->GetIntVal(110), 4);
    const std::vector<float> matrix = floats(warp.get(), -100);
    ASSERT_EQ(matrix.size(), 16u);
    EXPECT_FLOAT_EQ(matrix[3], state.modelViewProjection(0, 3)); // row by row: transposed storage
    EXPECT_EQ(floats(warp.get(), -110).size(), 318u);

    Settings highlight = settingsOf("local highlight");
    EkSetHighlightSettings(highlight.get(), state, layer<CEkMakeupEffectLayerHighlight>(3));
    // The layer's own 0.25 arrives as it is; multiplied by the part's 0.5 it would be 0.125.
    EXPECT_DOUBLE_EQ(highlight->GetFloatVal(100), 0.25);
    EXPECT_NEAR(highlight->GetFloatVal(200), 20.4079, 1e-4);
    EXPECT_EQ(floats(highlight.get(), -1000), floats(makeup.get(), CEkMakeupDesc::ParamPoseMatrix));
    EXPECT_TRUE(object<CEkStoryboard3DFakeFaceLandmarks>(highlight.get(), 300));
}

TEST_F(EkMakeupSubEffectSettingsTest, PartColoursWinAndSilentPartsGetNoTextureInfo)
{
    // This colour is not fully transparent, so it replaces the description's altogether: blue
    // becomes 1 times 0.5, and none of the red remains.
    makeup->SetColorVal(CEkMakeupDesc::ParamPartColor, SEkColor{0, 0, 1, 0.5f});
    makeup->SetFloatVal(CEkMakeupDesc::ParamPartIntensity + 100, 0.0);
    SEkMakeupFrameState state = read();
    EXPECT_TRUE(state.textureInfos[0]);
    EXPECT_FALSE(state.textureInfos[1]); // eyebrow at intensity 0
    Settings scene = settingsOf("storyboard3d");
    EkSetPackage3DSettings(scene.get(), &state, layer<CEkMakeupEffectLayer3D>(0));
    auto textures = object<CEkStoryboard3DTextureInfo>(scene.get(), 1800);
    ASSERT_EQ(textures->entries.size(), 1u);
    EXPECT_FLOAT_EQ(textures->entries[0].second.blue, 0.5f);
    EXPECT_FLOAT_EQ(textures->entries[0].second.red, 0.0f);

    // Without a face: no texture info, identity matrices, no points.
    makeup->SetArbDataVal(CEkMakeupDesc::ParamFaceLandmarks, nullptr);
    // The pose matrix is still set at this point, so the identity expected below comes from the
    // absence of a face.
    const SEkMakeupFrameState faceless = read();
    EXPECT_FALSE(faceless.hasFace());
    EXPECT_FALSE(faceless.textureInfos[0]);
    EXPECT_TRUE(faceless.projected[0].empty());
    EXPECT_TRUE(faceless.modelViewProjection.isIdentity());
}

TEST_F(EkMakeupSubEffectSettingsTest, CustomLayersDrawTheirPartsOwnScene)
{
    makeup->SetFloatVal(CEkMakeupDesc::ParamIntensity, 0.5);
    SEkMakeupFrameState state = read();
    SEkCustomMakeupEffect effect;
    effect.id = CEkString("lip");
    effect.intensity = 0.5f;
    // The layer is given a pointer to its effect, so the effect is declared first and has to
    // outlive it.
    CEkCustomMakeupEffectLayer3D layer3D(&effect);
    layer3D.intensity = 0.8f;
    layer3D.texturePath = CEkString("/abs/tex.png");
    layer3D.color = SEkColor{0, 1, 0, 1};
    layer3D.extra = 3;
    Settings scene = settingsOf("storyboard3d");
    EkSetCustomStoryboard3DSettings(scene.get(), &state, layer3D);
    // The scene file follows from the effect's id, which is also the key of the texture control
    // below.
    EXPECT_EQ(scene->GetStringVal(100), CEkString(":/ar/makeup/lip.xml"));
    auto controls = object<CEkStoryboard3DSceneTexControlInfo>(scene.get(), 1600);
    ASSERT_TRUE(controls);
    const SEkSceneTexControl& control = controls->controls().at(CEkString("lip"));
    EXPECT_EQ(control.path, CEkString("/abs/tex.png"));
    EXPECT_TRUE(control.absolutePath);
    EXPECT_FLOAT_EQ(control.color.green, 1.0f); // the effect's colour is transparent
    // Three intensities multiply: makeup 0.5, effect 0.5 and layer 0.8 give 0.2.
    EXPECT_FLOAT_EQ(control.opacityFactor, 0.2f);
    EXPECT_EQ(control.blendingMode, 3);
    // Index 8 still has a prefix; the index after it yields an empty string.
    EXPECT_TRUE(CEkMakeup::colorKeyPrefix(9).isEmpty());
    EXPECT_EQ(CEkMakeup::colorKeyPrefix(8), CEkString("makeup_eyeball_"));
}

// Runs without the fixture, so it has to register the effects itself.
TEST(EkMakeupDescArbitraryDataTest, OnlyCustomMakeupAndFaceMakeObjects)
{
    EkRegisterBuiltinEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("makeup", &descriptor), EkOk);
    // A non-null marker that is never dereferenced: it tells "left alone" apart from "set to
    // null", which a null start value could not.
    CEkFxArbitraryData* sentinel = reinterpret_cast<CEkFxArbitraryData*>(0x1);
    CEkFxArbitraryData* data = sentinel;
    descriptor->CreateArbitraryData(700, &data);
    EXPECT_EQ(data, sentinel);
    descriptor->Release();
}

} // namespace
