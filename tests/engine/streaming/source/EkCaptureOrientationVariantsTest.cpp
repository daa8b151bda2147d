/*
 * Applies one record of five file names for each orientation from 0 to 3 and compares the
 * resulting states with the one suffix that orientation should turn on. A fresh recording switch
 * per case keeps the last state given for each name, so nothing carries over between orientations.
 */
#include "engine/streaming/source/EkCaptureOrientationVariants.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

class CSwitches : public IEkCaptureAssetSwitch {
public:
    void switchAsset(const CEkString& fileName, bool enabled) override
    {
        states[fileName.toUtf8().constData()] = enabled;
    }
    std::map<std::string, bool> states;
};

} // namespace

TEST(EkCaptureOrientationVariants, EachOrientationEnablesItsOwnFiles)
{
    struct Case {
        int32_t orientation;
        const char* enabled;
    };
    const Case cases[] = {{1, "hat"}, {2, "hat_90"}, {3, "hat_180"}, {0, "hat_270"}};
    for (const Case& c : cases) {
        auto switches = std::make_shared<CSwitches>();
        SEkCaptureAssetRecord record;
        record.object = switches;
        for (const char* name : {"hat", "hat_90", "hat_180", "hat_270", "hat_180.png"})
            record.fileNames.push_back(CEkString(name));
        EkApplyCaptureOrientationVariants({record}, c.orientation);
        for (const auto& state : switches->states) {
            // A name with the suffix anywhere but at its end is an upright file.
            const bool expected = state.first == c.enabled ||
                                  (state.first == "hat_180.png" && std::string(c.enabled) == "hat");
            EXPECT_EQ(state.second, expected) << c.orientation << " " << state.first;
        }
        // The loop above sees just the names that were switched, so the count proves that disabled
        // files were switched off explicitly and not skipped: five names in, five states out.
        EXPECT_EQ(switches->states.size(), 5u);
    }
}
