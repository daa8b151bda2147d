/*
 * Builds the parameter table of the composite face effect and the two objects that go with it: the
 * makeup info of one object parameter and the per-instance context. defineParameters runs six
 * group functions, each registering ids with a type, a default and, for numbers, a range. Shape,
 * avatar and makeup ids are generated by loops over fixed steps or tables, while many others are
 * plain numbers. An id must therefore stay unique across the groups, and whatever reads a value
 * must use the same number.
 */
#include "engine/effects/beauty/arscene/EkARSceneDesc.h"

#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/effects/beauty/arscene/EkARSceneParamIds.h"

#include "engine/project/effects/EkMakeupEffectInfo.h"

namespace {

// Shared default of the avatar and makeup colour parameters; with zero in all four components it
// differs from any opaque colour.
const SEkColor kNoColor{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

// The base class receives the names of the thirteen effects this one depends on, so a pass that
// needs a further effect has to have its name added here.
CEkARSceneDesc::CEkARSceneDesc(const char* name)
    : CEkDependentEffectsDescriptor(name,
                                    {"beauty", "specific warp", "storyboard3d", "storyboard", "lut",
                                     "particle", "general warp", "shape mask", "blend with mask",
                                     "makeup", "skin color", "advanced beauty", "custom avatar"})
{
}

void CEkARSceneDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    // Only the makeup info id yields an object. For another id *data is left untouched, so the
    // caller has to initialise it before the call and test it afterwards.
    if (data && id == ParamMakeupCustomInfo)
        *data = new CEkMakeupEffectInfo();
}

void CEkARSceneDesc::defineParameters()
{
    defineSceneAndDetection();
    defineBeauty();
    defineFaceShape();
    defineLutSkinColorAndAdvancedBeauty();
    defineCustomAvatar();
    defineMakeup();
}

void CEkARSceneDesc::defineSceneAndDetection()
{
    defineStringParam(ParamSceneId, EkFxStringId, CEkString());
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineBooleanParam(250, false);             // single buffer mode
    defineBooleanParam(260, false);             // fast face detection
    defineFloatParam(270, 45.0, 1.0, 179.0);    // face camera fovy
    // Three separate switches: forcing detection on and forcing it off have an id each, so this
    // table does not keep both from being set at once.
    for (const int32_t id : {3600, 3650, 3700}) // force detect, force no detect, output face data
        defineBooleanParam(id, false);
    defineStringParam(3800, EkFxStringFolder, CEkString()); // sub-kind 3: the one file it writes
    defineIntParam(3900, 0, 0, 5);                          // unified max faces
    defineBooleanParam(3950, false);
    defineBooleanParam(4000, false); // use face extra info
    // The minimum detect ratio is the single-precision 0.1 held as a double.
    defineFloatParam(4100, double(0.1f), 0.01, 1.0);
    defineStringParam(4150, EkFxStringId, CEkString()); // detection regions
}

void CEkARSceneDesc::defineBeauty()
{
    defineBooleanParam(300, false); // the beauty pass
    defineFloatParam(400, 0.5, 0.0, 1.0);
    defineFloatParam(500, 0.0, 0.0, 1.0);
    defineFloatParam(600, 0.0, 0.0, 1.0);
    defineBooleanParam(700, false);
    defineFloatParam(800, 1.0, 0.0, 1.0);
    defineBooleanParam(900, false);
    for (const int32_t id : {1000, 1100, 1200}) // the beauty's three tables
        defineStringParam(id, EkFxStringFile, CEkString());
    defineBooleanParam(1300, false);
    defineBooleanParam(1400, false);
    defineBooleanParam(4200, false); // beauty face only
}

void CEkARSceneDesc::defineFaceShape()
{
    defineBooleanParam(ParamBeautyShape, false);
    // Each shape gets three parameters whose ids come from the id helpers, so the loop covers a
    // new shape once the count and the helpers know it. The degree is signed with 0 as its neutral
    // default, and the strategy takes any non-negative 32-bit value.
    for (int32_t shape = 0; shape < kEkARSceneWarpShapeCount; ++shape) {
        defineFloatParam(EkARSceneWarpDegreeId(shape), 0.0, -1.0, 1.0);
        defineIntParam(EkARSceneWarpStrategyId(shape), 0, 0, 2147483647);
        defineStringParam(EkARSceneWarpDescriptionId(shape), EkFxStringFile, CEkString());
    }
}

void CEkARSceneDesc::defineLutSkinColorAndAdvancedBeauty()
{
    defineFloatParam(3300, 1.0, -1.0, 1.0); // distortion degree
    defineBooleanParam(3350, false);
    defineStringParam(3400, EkFxStringFile, CEkString()); // the LUT pass
    defineFloatParam(3500, 1.0, 0.0, 4.0);
    defineBooleanParam(4300, false); // the skin colour pass
    defineFloatParam(4400, 1.0, 0.0, 1.0);
    defineIntParam(4500, 0, 0, 9);
    defineBooleanParam(4600, false); // not read
    defineMenuParam(ParamSkinColorDistrict, 0, 8);
    defineBooleanParam(4800, false);
    defineBooleanParam(4900, false); // the advanced beauty pass
    defineFloatParam(4910, 1.0, 0.0, 1.0);
    for (const int32_t id : {4920, 4930, 4940})
        defineFloatParam(id, 0.0, 0.0, 1.0);
    defineStringParam(4950, EkFxStringFile, CEkString());
    defineFloatParam(4960, 0.0, 0.0, 1.0);
    defineStringParam(4970, EkFxStringFile, CEkString());
}

void CEkARSceneDesc::defineCustomAvatar()
{
    for (const int32_t id :
         {5100, 5200, 5300, 5400}) // enabled, face tracking, body fixed, no background
        defineBooleanParam(id, false);
    // The slot table decides what each avatar part offers. A model id and file are defined for
    // each slot, while a zero materialId or color means that the slot lacks that parameter. The
    // materialId test also covers materialFile, so a table entry must fill in both or neither.
    for (const SEkARSceneAvatarSlotIds& slot : kEkARSceneAvatarSlots) {
        defineStringParam(slot.modelId, EkFxStringId, CEkString());
        defineStringParam(slot.modelFile, EkFxStringFile, CEkString());
        if (slot.materialId) {
            defineStringParam(slot.materialId, EkFxStringId, CEkString());
            defineStringParam(slot.materialFile, EkFxStringFile, CEkString());
        }
        if (slot.color)
            defineColorParam(slot.color, kNoColor);
    }
    defineColorParam(kEkARSceneAvatarSkinColor, kNoColor);
    for (const int32_t id : {10700, 10800, 10900}) // nose bridge, nose tip, lip thickness
        defineFloatParam(id, 0.0, -1.0, 1.0);
    for (const int32_t id : {11000, 11100, 11200}) // eye, malar and chin types
        defineIntParam(id, 0, 0, 1000000);
}

void CEkARSceneDesc::defineMakeup()
{
    // Starts out null; CreateArbitraryData makes the object for this same id, so the two places
    // must change together.
    defineObjectParam(ParamMakeupCustomInfo, nullptr);
    defineIntParam(11400, 0, 0, 2147483647);
    defineFloatParam(11500, 1.0, 0.0, 1.0);
    // Compound, lip, eyebrow, eyeshadow, eyelash, eyeliner, blusher, shadow,
    // brighten, eyeball; colours and intensities start at the lip.
    for (int32_t part = 0; part < 10; ++part)
        defineStringParam(ParamMakeupPartFile + 100 * part, EkFxStringFile, CEkString());
    // Ids run in steps of 100 and the blocks touch: ten part files take 11600 to 12500, and ten
    // packages 12600 to 13500, right before the first colour at 13600. An eleventh part file would
    // get 11600 + 100 * 10 = 12600, the id of the first package.
    for (int32_t part = 0; part < 10; ++part)
        defineStringParam(ParamMakeupPackageId + 100 * part, EkFxStringId, CEkString());
    // Without a compound entry the index is shifted by one against files and packages: the lip is
    // part 1 there (11700, 12700) but part 0 here (13600) and among the intensities (14500). The
    // nine colours end at 14400, just below the first intensity.
    for (int32_t part = 0; part < 9; ++part)
        defineColorParam(ParamMakeupColor + 100 * part, kNoColor);
    for (int32_t part = 0; part < 9; ++part)
        defineFloatParam(ParamMakeupIntensity + 100 * part, 1.0, 0.0, 1.0);
}

// Makes a new context on each call, bound to this descriptor, so two instances of the effect do
// not share scene state. A null out pointer is refused before anything is allocated.
EkResult CEkARSceneDesc::createEffectContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = new CEkARSceneContext(this);
    return EkOk;
}
