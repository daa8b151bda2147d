#include "engine/streaming/context/EkStreamingContextPrivate.h"

#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

// Every catalogue row's engine effect exists: registering the catalogue
// refuses no row and no declaration of the parameter tables.
TEST(EkStreamingContextCatalogue, RegisteringTheWholeCatalogueLogsNothing)
{
    EkRegisterExistingEngineEffects();
    EkLogCapture log;
    CEkStreamingContextPrivate context(0);
    EXPECT_EQ(log.text(), "");

    // Each descriptor sits under its catalogue name, also where its own name
    // differs.
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        CEkAppFxInstance* instance = row[4] == "yes"
                                         ? context.createVideoAppFxInstance(row[0].c_str())
                                         : context.createAudioAppFxInstance(row[0].c_str());
        ASSERT_NE(instance, nullptr) << row[0];
        instance->release();
    }
}
