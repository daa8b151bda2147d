// Every preset wipe of the resource bundle, in every aspect variant, at
// 250, 500 and 750 ms of its second, against the CPU reference
// (tests/support/python/ek_storyboard_wipe_reference.py): the inputs placed
// by the wipe tracks, the mask and the overlay drawn from the inner
// storyboard's recorded draws, and the mix. A few frames are also checked
// by what the user sees: "Dip To Black" darkens to black at 500 ms, "Star"
// opens on the destination at the centre.
#include "tests/engine/storyboard/effects/wipe/EkStoryboardWipeFixture.h"

#include "engine/io/devices/EkIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/effect/EkStoryboardDrawRecord.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeFrameState.h"
#include "tests/support/EkBuildPaths.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

struct SPreset {
    const char* folder;
    bool overlay;
};
const SPreset kPresets[] = {{"diptoblack", true}, {"diptowhite", true}, {"lensflare", true},
                            {"star", false},      {"pushright", false}, {"pushup", false},
                            {"stretchin", false}};

// The aspect variants' tags with a small output of that aspect.
struct SVariant {
    const char* tag;
    int32_t width;
    int32_t height;
};
const SVariant kVariants[] = {{"", 64, 36},    {"1v1", 48, 48},  {"9v16", 36, 64}, {"4v3", 64, 48},
                              {"3v4", 48, 64}, {"18v9", 72, 36}, {"9v18", 36, 72}};

const int64_t kTimesMs[] = {250, 500, 750};

std::string variantPath(const std::string& folder, const std::string& file, const char* tag)
{
    return ":/appfx/storyboard/transition/" + folder + "/" + file + tag + ".xml";
}

std::string trackJson(const SEkStoryboardTrackInstance* track)
{
    if (!track)
        return "null";
    const CEkTransform& t = track->transform;
    std::ostringstream out;
    out.precision(9);
    out << "{\"transform\":[" << t.m11() << ',' << t.m12() << ',' << t.m13() << ',' << t.m21()
        << ',' << t.m22() << ',' << t.m23() << ',' << t.dx() << ',' << t.dy() << ',' << t.m33()
        << "],\"opacity\":" << track->opacity << '}';
    return out.str();
}

class StoryboardWipePresetsTest : public StoryboardWipeTest {
protected:
    void SetUp() override
    {
        StoryboardWipeTest::SetUp();
        m_inner->setDrawObserver([this](const SEkStoryboardDrawRecord& record) {
            SEkStoryboardDrawRecord copy = record;
            copy.sourcePath = CEkString(onDisk(copy.sourcePath.toUtf8().constData()).c_str());
            m_draws.push_back(EkStoryboardDrawRecordToJson(copy));
        });
        m_wipe->setStageObserver(
            [this](CEkStoryboardWipe::Stage stage, const SEkStoryboardWipeFrameState& state) {
                if (stage == CEkStoryboardWipe::Stage::Prepared) {
                    m_draws.clear();
                    m_sourceShift = m_destinationShift = std::nullopt;
                    if (state.source)
                        m_sourceShift = std::make_pair(state.source->transform.dx(),
                                                       state.source->transform.dy());
                    if (state.destination)
                        m_destinationShift = std::make_pair(state.destination->transform.dx(),
                                                            state.destination->transform.dy());
                    m_tracks = "\"source\":" + trackJson(state.source.get()) +
                               ",\"destination\":" + trackJson(state.destination.get());
                    std::ostringstream window;
                    window << "[" << state.sceneWindow.left << "," << state.sceneWindow.top << ","
                           << state.sceneWindow.right << "," << state.sceneWindow.bottom << "]";
                    m_window = window.str();
                }
                else if (stage == CEkStoryboardWipe::Stage::MaskDrawn)
                    m_maskDraws = joined();
                else
                    m_overlayDraws = joined();
            });
    }
    void TearDown() override
    {
        m_inner->setDrawObserver({});
        m_wipe->setStageObserver({});
        StoryboardWipeTest::TearDown();
    }
    std::string joined()
    {
        std::string all;
        for (const std::string& draw : m_draws)
            all += (all.empty() ? "" : ",") + draw;
        m_draws.clear();
        return all;
    }
    // The reference decodes pictures with ffmpeg, which cannot read the
    // engine's resources: those are copied out once.
    std::string onDisk(const std::string& path)
    {
        if (path.rfind(":/", 0) != 0)
            return path;
        std::string flat = path.substr(2);
        std::replace(flat.begin(), flat.end(), '/', '_');
        const std::string copy = m_folder + "/" + flat;
        if (!m_copied.insert(copy).second)
            return copy;
        CEkFile resource(CEkString(path.c_str()));
        EXPECT_TRUE(resource.open(CEkIODevice::ReadOnly)) << path;
        const CEkByteArray bytes = resource.readAll();
        std::ofstream(copy, std::ios::binary).write(bytes.constData(), bytes.size());
        return copy;
    }
    void writeRaw(const std::string& path, const EkRgbaImage& pixels)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()),
                   std::streamsize(pixels.size() * sizeof(float)));
    }
    // Renders the preset at the moment and leaves the frame for the
    // reference; answers the picture.
    EkRgbaImage renderPreset(const SPreset& preset, const SVariant& variant, int64_t ms)
    {
        m_settings->SetStringVal(
            Wipe::ParamMaskDescriptionFile,
            CEkString(variantPath(preset.folder, "wipemask", variant.tag).c_str()));
        m_settings->SetStringVal(
            Wipe::ParamOverlayDescriptionFile,
            CEkString(preset.overlay
                          ? variantPath(preset.folder, "wipeoverlay", variant.tag).c_str()
                          : ""));
        m_settings->SetTimes(ms * 1000, 0, 1000000);
        m_maskDraws.clear();
        m_overlayDraws.clear();
        EXPECT_EQ(renderWipe(), EkOk);
        const SEkStoryboardDescription* description = m_context->description();
        EXPECT_TRUE(description);
        if (!description)
            return {};
        const EkRgbaImage actual = picture(m_output);
        const std::string base = m_folder + "/wipe" + std::to_string(m_checks++);
        writeRaw(base + "-source.f32", m_sourcePicture);
        writeRaw(base + "-destination.f32", m_destinationPicture);
        writeRaw(base + "-actual.f32", actual);
        std::ofstream(base + ".json")
            << "{\"width\":" << m_width << ",\"height\":" << m_height
            << ",\"halfFloat\":false,\"tolerance\":" << tolerance(preset) / 255.0
            << ",\"sceneWidth\":" << description->sceneWidth
            << ",\"sceneHeight\":" << description->sceneHeight << ",\"fitMode\":0"
            << ",\"inputs\":{\":1\":\"" << base << "-source.f32\",\":2\":\"" << base
            << "-destination.f32\"},\"sceneWindow\":" << m_window << "," << m_tracks
            << ",\"maskDraws\":[" << m_maskDraws << "],\"overlayDraws\":[" << m_overlayDraws
            << "],\"actual\":\"" << base << "-actual.f32\"}";
        m_pending.push_back(
            {std::string(preset.folder) + variant.tag + " at " + std::to_string(ms) + " ms",
             base + ".json"});
        return actual;
    }
    // In steps of 1/255. The flare overlay stacks up to four JPEG pictures
    // with "add" and "screen": the engine's JPEG decoder and ffmpeg's round
    // their chroma differently by a step or two, and the layers add that up.
    static double tolerance(const SPreset& preset)
    {
        return std::string(preset.folder) == "lensflare" ? 6.0 : 3.0;
    }
    // Every frame of the test in one run of the reference.
    void checkWithReference()
    {
        std::string frames;
        for (const auto& check : m_pending)
            frames += " '" + check.second + "'";
        int status = 0;
        const std::string log = EkReadCommandOutput(
            EkTestPython() + " '" +
                std::string(EkBuildPath("EK_STORYBOARD_WIPE_REFERENCE_SCRIPT")) + "'" + frames +
                " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << log;
        for (const auto& check : m_pending)
            EXPECT_NE(log.find(check.second + ": ok "), std::string::npos) << check.first;
        m_pending.clear();
    }

    std::vector<std::string> m_draws;
    // Where the wipe tracks moved the inputs, in scene units.
    std::optional<std::pair<float, float>> m_sourceShift;
    std::optional<std::pair<float, float>> m_destinationShift;
    std::string m_maskDraws;
    std::string m_overlayDraws;
    std::string m_tracks;
    std::string m_window;
    std::set<std::string> m_copied;
    std::vector<std::pair<std::string, std::string>> m_pending;
    int m_checks = 0;
};

} // namespace

TEST_F(StoryboardWipePresetsTest, EveryPresetWipeInEveryVariantMatchesTheReference)
{
    for (const SVariant& variant : kVariants) {
        makeFrames(variant.width, variant.height);
        for (const SPreset& preset : kPresets)
            for (const int64_t ms : kTimesMs) {
                SCOPED_TRACE(std::string(preset.folder) + variant.tag + " " + std::to_string(ms));
                renderPreset(preset, variant, ms);
                // The mask of every preset draws; the overlay draws in the
                // presets that have one.
                EXPECT_EQ(m_overlayDraws.empty(), !preset.overlay || ms == 0);
                // The push presets move both pictures along their axis, the
                // source out on the far side, the destination in.
                const std::string name = preset.folder;
                if (name == "pushright" || name == "pushup") {
                    ASSERT_TRUE(m_sourceShift && m_destinationShift);
                    const bool right = name == "pushright";
                    const float source = right ? m_sourceShift->first : m_sourceShift->second;
                    const float destination =
                        right ? m_destinationShift->first : m_destinationShift->second;
                    EXPECT_GT(source, 0.0f);
                    EXPECT_LT(destination, source);
                    EXPECT_EQ(right ? m_sourceShift->second : m_sourceShift->first, 0.0f);
                }
                else
                    EXPECT_EQ(bool(m_destinationShift), name == "stretchin");
            }
    }
    checkWithReference();
}

// "Dip To Black": the source darkens, black at the middle, then the
// destination comes out of black.
TEST_F(StoryboardWipePresetsTest, DipToBlackIsTheSourceThenBlackThenTheDestination)
{
    makeFrames(64, 36);
    const SPreset& dip = kPresets[0];
    const float dark = 1.0f - 250.0f / 460.0f;
    const struct {
        int64_t ms;
        const EkRgbaImage* picture;
        float light;
    } moments[] = {
        {250, &m_sourcePicture, dark}, {500, nullptr, 0.0f}, {750, &m_destinationPicture, dark}};
    for (const auto& moment : moments) {
        const EkRgbaImage out = renderPreset(dip, kVariants[0], moment.ms);
        ASSERT_EQ(out.size(), m_sourcePicture.size());
        for (size_t i = 0; i < out.size(); ++i) {
            const float expected = i % 4 == 3       ? 1.0f
                                   : moment.picture ? (*moment.picture)[i] * moment.light
                                                    : 0.0f;
            ASSERT_NEAR(out[i], expected, 3.0f / 255.0f) << moment.ms << " ms, value " << i;
        }
    }
    checkWithReference();
}

// "Star" at 750 ms: the destination inside the grown star at the centre,
// the source still in the corners.
TEST_F(StoryboardWipePresetsTest, StarShowsTheDestinationInsideTheStar)
{
    makeFrames(64, 36);
    const EkRgbaImage out = renderPreset(kPresets[3], kVariants[0], 750);
    ASSERT_EQ(out.size(), m_sourcePicture.size());
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(at(out, 32, 18)[c], at(m_destinationPicture, 32, 18)[c], 3.0f / 255.0f);
        EXPECT_NEAR(at(out, 0, 0)[c], at(m_sourcePicture, 0, 0)[c], 3.0f / 255.0f);
        EXPECT_NEAR(at(out, 63, 35)[c], at(m_sourcePicture, 63, 35)[c], 3.0f / 255.0f);
    }
    checkWithReference();
}
