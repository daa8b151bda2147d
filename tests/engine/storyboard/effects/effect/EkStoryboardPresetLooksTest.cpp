// The ten preset looks of the resource bundle through "storyboard" equal
// "basic cc" and "color remap" rendered directly, in the description's
// order, with the description's values.
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"

#include "engine/effects/color/EkBasicCC.h"
#include "engine/effects/color/EkColorRemap.h"
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/files/EkFile.h"

#include <regex>

namespace {

// The source, the storyboard's output and the directly rendered frames all have this size, so the
// pictures can be compared pixel by pixel.
constexpr int32_t kStoryboardPresetLooksWidth = 64;
constexpr int32_t kStoryboardPresetLooksHeight = 36;

const char* const kLooks[] = {"sage", "maid", "mace",  "lace",  "mall",
                              "sap",  "sara", "pinky", "sweet", "fresh"};

// One effect element of a description: its name and its parameters.
struct SLookEffect {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
};

// Returns the effects in document order, or an empty list when the resource can't be opened, which
// the test's check for two effects then reports.
std::vector<SLookEffect> readLook(const std::string& path)
{
    CEkFile file{CEkString(path.c_str())};
    if (!file.open(CEkIODevice::ReadOnly))
        return {};
    const CEkByteArray bytes = file.readAll();
    const std::string xml(bytes.constData(), size_t(bytes.size()));
    std::vector<SLookEffect> effects;
    // [\s\S] also matches line breaks, which a dot would not, and the lazy *? stops at the nearest
    // closing tag, so neighbouring effects are not merged into one.
    const std::regex element("<effect name=\"([^\"]+)\">([\\s\\S]*?)</effect>");
    const std::regex param("<param name=\"([^\"]+)\" value=\"([^\"]+)\"/>");
    for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
        SLookEffect effect{(*e)[1].str(), {}};
        // The iterator below keeps pointing into the string it searches, so the body needs a named
        // copy that outlives the loop.
        const std::string body = (*e)[2].str();
        for (std::sregex_iterator p(body.begin(), body.end(), param); p != end; ++p)
            effect.params.emplace_back((*p)[1].str(), (*p)[2].str());
        effects.push_back(effect);
    }
    return effects;
}

// The "basic cc" id of a control: the master group's by its plain name,
// a tonal group's by its prefix.
int32_t basicCCId(const std::string& name)
{
    // The index in this table is cast to Role further down, so the order must stay that of the
    // enum.
    static const char* const kControls[] = {
        "saturation", "contrast", "balanceHue", "balanceStrength", "mainGain",    "redGain",
        "greenGain",  "blueGain", "mainOffset", "redOffset",       "greenOffset", "blueOffset"};
    // The empty prefix matches any name, so a name that no tonal group resolves is tried as a
    // master control.
    static const std::pair<const char*, CEkBasicCCDesc::Group> kGroups[] = {
        {"shadow", CEkBasicCCDesc::GroupShadows},
        {"midtone", CEkBasicCCDesc::GroupMidtones},
        {"highlight", CEkBasicCCDesc::GroupHighlights},
        {"", CEkBasicCCDesc::GroupMaster}};
    for (const auto& [prefix, group] : kGroups) {
        const std::string p = prefix;
        if (name.compare(0, p.size(), p) != 0)
            continue;
        // For example, "shadowRedGain" loses its prefix, becomes "redGain" and is found at index 5
        // in the shadows group.
        std::string control = name.substr(p.size());
        if (!p.empty())
            control[0] = char(std::tolower(static_cast<unsigned char>(control[0])));
        for (int32_t role = 0; role < 12; ++role)
            if (control == kControls[role])
                return CEkBasicCCDesc::paramId(group, CEkBasicCCDesc::Role(role));
    }
    // Reached when no group and control together make up the name.
    return 0;
}

class StoryboardPresetLooksTest : public StoryboardTest {
protected:
    void SetUp() override
    {
        StoryboardTest::SetUp();
        // The same effect objects are given to the storyboard as dependents and kept in m_engine
        // for the direct rendering, so both paths run the same instances. The base SetUp must come
        // first because it fills m_effect.
        for (const char* name : {"basic cc", "color remap"})
            m_effect->AddDependentEffect(CEkByteArray(name), m_engine[name] = effect(name));
    }
    // The look's effects rendered one after the other by the engine effects.
    IEkVideoFrame* renderDirectly(const std::vector<SLookEffect>& effects, IEkVideoFrame* input)
    {
        // Each pass reads the frame the previous one wrote, so the order of the list matters; an
        // empty list returns the input itself.
        IEkVideoFrame* current = input;
        for (const SLookEffect& look : effects) {
            // Any name other than "basicCC" is handled as a color remap.
            const bool basic = look.name == "basicCC";
            IEkVideoEffect* engine = m_engine[basic ? "basic cc" : "color remap"];
            IEkEffectSettings* values = settings(engine);
            // Collected in the loop and set after it, so the flag is written explicitly as false
            // when the description leaves it out.
            bool tones = false;
            for (const auto& [name, value] : look.params) {
                if (basic && name == "processTones")
                    tones = value == "1" || value == "true";
                else if (basic)
                    values->SetFloatVal(basicCCId(name), std::stod(value));
                else {
                    const char* const curves[] = {"curveRGB", "curveRed", "curveGreen",
                                                  "curveBlue"};
                    // The curve ids lie 100 apart in the order of the table, so "curveBlue" at
                    // index 3 goes to ParamCurveRGB + 300. Other parameter names are passed over.
                    for (int32_t i = 0; i < 4; ++i)
                        if (name == curves[i])
                            values->SetStringVal(CEkColorRemapDesc::ParamCurveRGB + 100 * i,
                                                 CEkString(value.c_str()));
                }
            }
            if (basic)
                values->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, tones);
            // A new target for each pass, since the pass still reads from current while it draws.
            IEkVideoFrame* next =
                gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                         {kStoryboardPresetLooksWidth, kStoryboardPresetLooksHeight, 0, 0});
            // A non-fatal check, because the fatal kind can't be used in a function that returns a
            // value.
            EXPECT_EQ(engine->Render(&current, 1, next, values, nullptr, 0), EkOk) << look.name;
            current = next;
        }
        return current;
    }

    std::map<std::string, IEkVideoEffect*> m_engine;
};

} // namespace

TEST_F(StoryboardPresetLooksTest, EveryLookEqualsItsEngineEffectsRenderedDirectly)
{
    IEkVideoFrame* source = gpuFrame(
        EK_PIXFMT_TEXTURE_RGBA8, {kStoryboardPresetLooksWidth, kStoryboardPresetLooksHeight, 0, 0},
        EkTestSourcePicture(kStoryboardPresetLooksWidth, kStoryboardPresetLooksHeight), true);
    for (const char* look : kLooks) {
        SCOPED_TRACE(look);
        const std::string path = std::string(":/appfx/storyboard/filter/") + look + "/fx.xml";
        const std::vector<SLookEffect> effects = readLook(path);
        // Both loops of the comparison rest on this parse, so a look that can't be read stops the
        // test here rather than comparing against an unprocessed source.
        ASSERT_EQ(effects.size(), 2u);
        // As the preset fixes them: the description, and no background.
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile, text(path));
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, true);
        m_settings->SetTimes(0, 0, 1000000);
        IEkVideoFrame* output =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                     {kStoryboardPresetLooksWidth, kStoryboardPresetLooksHeight, 0, 0});
        ASSERT_EQ(renderInto(source, output), EkOk);
        const EkRgbaImage expected = picture(renderDirectly(effects, source));
        // Allows two steps of an 8-bit channel, which leaves room for rounding differences between
        // the two paths.
        EkExpectPictureNear(picture(output), expected, 2.0f / 255.0f, true, look);
        // The look changes the picture.
        EXPECT_LT(EkPsnr(expected, picture(source), false), 60.0) << look;
    }
}
