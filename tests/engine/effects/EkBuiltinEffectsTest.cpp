// The built-in effects as a plain program finds them: no test helper
// registers anything here, and each case runs in a fresh child process
// (gtest's death-test machinery), so that the streaming context or the file
// converter it makes is the process's first.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/support/EkLogCapture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool registered(const std::vector<CEkByteArray>& names, const char* name)
{
    return std::any_of(names.begin(), names.end(), [name](const CEkByteArray& registered) {
        return size_t(registered.size()) == std::strlen(name) &&
               std::memcmp(registered.constData(), name, registered.size()) == 0;
    });
}

// Effects of every library: the helpers, colour, geometry, storyboard, 3D,
// beauty, AR, face, the framework's own, the plug-in adapter and audio.
bool everyLibraryRegistered()
{
    const std::vector<CEkByteArray> video = EkRegisteredVideoEffectNames();
    const std::vector<CEkByteArray> audio = EkRegisteredAudioEffectNames();
    bool all = true;
    for (const char* name :
         {"host_gpu_copier", "gpu_resizer", "fast blur", "storyboard", "storyboard3d", "skin color",
          "makeup", "custom avatar", "ar scene", "segmentation", "custom gpu", "plugin video fx"}) {
        if (!registered(video, name)) {
            std::cerr << "video effect not registered: " << name << "\n";
            all = false;
        }
    }
    for (const char* name : {"audio_copier", "audio_mixer", "custom_audio_effect"}) {
        if (!registered(audio, name)) {
            std::cerr << "audio effect not registered: " << name << "\n";
            all = false;
        }
    }
    return all;
}

// Ends the child process: 0 when the registry starts empty, and the object
// `make` creates fills it with every library's rows while logging no
// critical line.
template <typename Make>
[[noreturn]] void exitAfterFirst(Make make)
{
    // As the editor, with a GUI application; headless where no display is.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "plain_program";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    if (!EkRegisteredVideoEffectNames().empty() || !EkRegisteredAudioEffectNames().empty()) {
        std::cerr << "effects registered before anything was made\n";
        std::_Exit(2);
    }
    std::string critical;
    {
        EkLogCapture log;
        EkSetLogFilterLevel(1);
        make();
        critical = log.text();
    }
    if (!critical.empty())
        std::cerr << "critical lines while making it:\n" << critical;
    std::_Exit(everyLibraryRegistered() && critical.empty() ? 0 : 1);
}

TEST(EkBuiltinEffectsDeathTest, TheFirstStreamingContextRegistersEveryEffect)
{
    EXPECT_EXIT(exitAfterFirst([] {
                    // With the application effect catalogue, which wraps
                    // engine effects. The context stays: the child ends
                    // without tearing it down.
                    CEkStreamingContext::init({}, 0)->getPrivate();
                }),
                testing::ExitedWithCode(0), "");
}

TEST(EkBuiltinEffectsDeathTest, TheFirstFileConverterRegistersEveryEffect)
{
    EXPECT_EXIT(exitAfterFirst([] { new CEkMediaFileConvertor(); }), testing::ExitedWithCode(0),
                "");
}

} // namespace
