#pragma once

// The test plug-in bundles built beside this program, a host per test, and
// the Probe plug-in's recorded state.
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "tests/engine/effects/framework/plugins/bundles/XfxpProbeState.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

inline QString EkXfxpBundle(const char* name)
{
    return QString(EkBuildPath("EK_XFXP_BUNDLE_DIR")) + "/" + name + ".so";
}

// Whether the process still has the library mapped.
inline bool EkXfxpIsLoaded(const QString& path)
{
    void* handle = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The state of the loaded Probe plug-in, null when it is not loaded.
inline XfxpProbeState* EkXfxpProbeState()
{
    void* handle = dlopen(EkXfxpBundle("xfxp_probe").toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto state = reinterpret_cast<XfxpProbeStateFunc>(dlsym(handle, "xfxpProbeState"));
    dlclose(handle);
    return state ? state() : nullptr;
}

struct SXfxpHostReleaser {
    void operator()(CXfxpHost* host) const { host->release(); }
};
using XfxpHostPtr = std::unique_ptr<CXfxpHost, SXfxpHostReleaser>;

// A host that loaded the named bundles.
inline XfxpHostPtr EkXfxpLoadHost(std::initializer_list<const char*> bundles)
{
    XfxpHostPtr host(new CXfxpHost);
    QStringList paths;
    for (const char* bundle : bundles)
        paths << EkXfxpBundle(bundle);
    host->loadPluginBundles(paths);
    return host;
}

// The identifiers a host registered, in order.
inline std::vector<std::string> EkXfxpIdentifiers(const CXfxpHost& host)
{
    std::vector<std::string> identifiers;
    for (unsigned i = 0; i < host.pluginCount(); ++i)
        identifiers.emplace_back(host.pluginAt(i)->record->identifier);
    return identifiers;
}

inline int EkXfxpLineCount(const EkLogCapture& log, const std::string& fragment)
{
    const std::vector<std::string> lines = log.messages();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}
