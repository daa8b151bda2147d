// Reads arbitrary bytes as a draft's project document into a new timeline, as
// opening a draft folder given by someone else does, then writes what was
// read and reads that again: both reads must end without a fault, and what
// the editor writes must read back to a timeline.
#include "app/shell/KSEngineManager.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

// The editor's engine manager over an offscreen GUI application, made once
// with a home of the process's own so that no user setting is read.
CKSEngineManager* manager()
{
    static CKSEngineManager* instance = [] {
        const std::string home = EkFuzzScratchFolder();
        for (const char* variable : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            setenv(variable, home.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_project_reader";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        EkRegisterBuiltinEffectsOnce();
        CKSEngineManager* made = CKSEngineManager::getInstance();
        EkFuzzCheck(made->streamingContext() != nullptr);
        return made;
    }();
    return instance;
}

QSharedPointer<CKSTimeline> readFresh(const QByteArray& document)
{
    QStringList media;
    QStringList audio;
    return manager()->readProjectXml(document, {}, &media, &audio);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    const QByteArray document(reinterpret_cast<const char*>(data), int(size));
    const QSharedPointer<CKSTimeline> timeline = readFresh(document);
    if (!timeline)
        return 0;
    const QByteArray written = manager()->writeProjectXml(timeline.data(), 0, {}, {});
    const QSharedPointer<CKSTimeline> again = readFresh(written);
    EkFuzzCheck(again != nullptr);
    manager()->removeTimeline(again.data());
    manager()->removeTimeline(timeline.data());
    return 0;
}
