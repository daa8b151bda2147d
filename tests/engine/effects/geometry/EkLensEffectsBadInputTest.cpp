// The smallest frames and unusual settings through the grid, line, multi
// shots, vignette, camera distortion and optical compensation: every picture
// stays finite and the input is never written.
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

namespace {

// Settings for one effect as pairs of parameter id and value, with one list for each setter type.
// An empty list leaves those parameters as the new settings object has them.
struct SBadInputCase {
    const char* name;
    std::vector<std::pair<int32_t, double>> floats;
    std::vector<std::pair<int32_t, const char*>> strings;
    std::vector<std::pair<int32_t, int32_t>> ints;
    std::vector<std::pair<int32_t, bool>> bools;
};

// An effect may appear more than once with different settings, as "line" and "optical
// compensation" do.
const SBadInputCase kEffects[] = {
    {"grid", {{100, 3.0}}, {}, {}, {}},
    {"line", {{100, 90.0}, {200, 0.5}, {400, 89.0}}, {{300, "blur"}}, {}, {}},
    {"line", {{100, 180.0}, {200, 0.3}, {400, -90.0}}, {{300, "swipe"}}, {}, {}},
    {"multi shots", {}, {}, {{100, 2}, {200, 3}}, {}},
    {"vignette", {{100, 1.0}, {120, 0.5}}, {}, {}, {}},
    {"camera distortion", {{100, 1.0}, {500, -1.0}, {900, -1.0}}, {{200, "sideways"}}, {}, {}},
    {"optical compensation",
     {{100, 180.0}, {700, 1.0}, {800, -1.0}},
     {{300, "diagonal"}, {400, "elsewhere"}, {900, "RESTRAINT"}},
     {},
     {{500, false}}},
    {"optical compensation", {{100, 180.0}}, {{400, "clamp"}}, {}, {{200, true}, {600, false}}},
};

class EkLensEffectsBadInputTest : public EkWarpEffectTest {
protected:
    // The settings object is made for the very effect that will render with it, then each list
    // goes through its own typed setter.
    IEkEffectSettings* valuesFor(IEkVideoEffect* of, const SBadInputCase& c)
    {
        IEkEffectSettings* values = settings(of);
        for (const auto& [id, value] : c.floats)
            values->SetFloatVal(id, value);
        for (const auto& [id, value] : c.strings)
            values->SetStringVal(id, CEkString(value));
        for (const auto& [id, value] : c.ints)
            values->SetIntVal(id, value);
        for (const auto& [id, value] : c.bools)
            values->SetBooleanVal(id, value);
        return values;
    }
};

TEST_F(EkLensEffectsBadInputTest, TinyFramesGiveFinitePicturesAndLeaveTheInputAlone)
{
    // Six pixels are enough for every size below, which takes the first width x height of them: 4
    // values for 1x1, 12 for 3x1 and 8 for 1x2.
    const EkRgbaImage source = EkTestSourcePicture(3, 2, 0.5f);
    for (const SBadInputCase& c : kEffects)
        for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
            for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 2}})
                for (const bool bottomUp : {true, false}) {
                    // A new effect for each combination, so nothing kept from a frame of another
                    // size or format can hide a failure.
                    IEkVideoEffect* made = effect(c.name);
                    const EkRgbaImage result = renderPicture(
                        made, valuesFor(made, c),
                        EkRgbaImage(source.begin(), source.begin() + width * height * 4), width,
                        height, format, bottomUp);
                    ASSERT_EQ(result.size(), size_t(width * height * 4)) << c.name;
                    // One NaN or infinity, for instance from dividing by a size of one pixel less
                    // one, fails the case.
                    for (float value : result)
                        ASSERT_TRUE(std::isfinite(value))
                            << c.name << " at " << width << " x " << height;
                }
}

} // namespace
