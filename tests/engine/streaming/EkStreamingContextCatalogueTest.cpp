#include "engine/streaming/EkStreamingContextPrivate.h"

#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

TEST(EkStreamingContextCatalogue, EveryNameIsRegisteredAndOnlyMissingEngineEffectsAreLogged)
{
    EkRegisterExistingEngineEffects();
    const std::vector<std::string> missing = EkMissingCatalogueEngineEffects();
    std::string expected;
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        if (std::find(missing.begin(), missing.end(), row[2]) != missing.end())
            expected += "Failed to create video AppFx descriptor of " + row[0] + "\n";
    }

    EkLogCapture log;
    CEkStreamingContextPrivate context(0);
    std::string failures;
    for (const std::string& line : log.messages())
        if (line.find(" AppFx descriptor of ") != std::string::npos)
            failures += line;
    EXPECT_EQ(failures, expected);

    // Each descriptor sits under its catalogue name, also where its own name
    // differs.
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        if (std::find(missing.begin(), missing.end(), row[2]) != missing.end())
            continue;
        CEkAppFxInstance* instance = row[4] == "yes"
                                         ? context.createVideoAppFxInstance(row[0].c_str())
                                         : context.createAudioAppFxInstance(row[0].c_str());
        ASSERT_NE(instance, nullptr) << row[0];
        instance->release();
    }
}

// Every row with a parameter table wraps an engine effect that exists, and
// registering the catalogue refuses none of their declarations.
TEST(EkStreamingContextCatalogue, RegisteringLogsNoDeclarationOfTheParameterTables)
{
    EkRegisterExistingEngineEffects();
    const std::vector<std::string> missing = EkMissingCatalogueEngineEffects();
    std::map<std::string, std::string> engineEffects;
    for (const auto& row : EkReadCatalogueData("catalogue.txt"))
        engineEffects[row[0]] = row[2];
    for (const auto& row : EkReadCatalogueData("declarations.txt")) {
        if (row[0] == "P") {
            EXPECT_EQ(std::count(missing.begin(), missing.end(), engineEffects.at(row[1])), 0)
                << row[1];
        }
    }

    EkLogCapture log;
    CEkStreamingContextPrivate context(0);
    for (const std::string& line : log.messages()) {
        EXPECT_EQ(line.find("Invalid effect parameter"), std::string::npos) << line;
        EXPECT_EQ(line.find("is not a menu"), std::string::npos) << line;
        EXPECT_EQ(line.find("mismatch"), std::string::npos) << line;
    }
}
