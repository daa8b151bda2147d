#pragma once

#include "engine/effects/framework/plugins/XfxpObject.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"
#include "engine/effects/framework/plugins/XfxpPropertySet.h"

#include <QLibrary>
#include <QMap>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CXfxpVideoEffectDescriptor;
class CXfxpVideoEffectInstance;
class CXfxpVideoEffectInstanceCallback;
class CXfxpVideoEffectInstanceCloser;

// One loaded library and how many of its plug-ins are registered.
struct XfxpPluginBundle {
    QString path;
    QLibrary library;
    int registeredCount = 0;
    XfxpGetNumberOfPluginsFunc getNumberOfPlugins = nullptr;
    XfxpGetPluginFunc getPlugin = nullptr;
};

// A registered plug-in: its record, its accepted description and the render
// contexts it supports.
struct XfxpPluginEntry {
    XfxpPluginBundle* bundle = nullptr;
    const XfxpPlugin* record = nullptr;
    CXfxpVideoEffectDescriptor* descriptor = nullptr;
    int renderContextMask = 0;
};

// The process-wide list of plug-in library paths the streaming context hands
// to the host; empty unless a caller adds paths.
QStringList& EkXfxpPluginBundlePaths();

// The effect plug-in host (object type 0): loads bundles, keeps the newest
// version of each plug-in identifier, lets plug-ins describe themselves and
// creates and destroys their effect instances. One per process.
class CXfxpHost : public CXfxpObject {
public:
    CXfxpHost();
    ~CXfxpHost() override;
    CXfxpHost(const CXfxpHost&) = delete;
    CXfxpHost& operator=(const CXfxpHost&) = delete;

    static CXfxpHost* instance();
    const XfxpPropertySchema* propertySchema() const override;
    const XfxpHost* hostRecord() const { return &m_hostRecord; }

    void loadPluginBundles(const QStringList& paths);
    unsigned pluginCount() const { return unsigned(m_plugins.size()); }
    XfxpPluginEntry* pluginAt(unsigned index) const;
    XfxpPluginEntry* findPlugin(const char* identifier) const;

    // *instance: a new counted instance, or null.
    void createEffectInstance(XfxpPluginEntry* entry, int renderContext,
                              CXfxpVideoEffectInstanceCallback* callback,
                              CXfxpVideoEffectInstance** instance);
    void destroyEffectInstance(CXfxpVideoEffectInstance* instance);
    size_t liveInstanceCount() const;

    static const void* fetchSuite(void* hostHandle, int suite);

private:
    void loadPluginBundle(const QString& path);
    void registerBundlePlugins(XfxpPluginBundle* bundle);
    void registerPlugin(XfxpPluginBundle* bundle, const XfxpPlugin* record);
    bool describePlugin(XfxpPluginEntry* entry);
    void unloadPlugin(XfxpPluginEntry* entry);
    void unloadIdleBundles();
    void shutdown();

    CXfxpPropertySet m_properties{this};
    XfxpHost m_hostRecord;
    EkXfxpPropertySuite m_propertySuite;
    EkXfxpParameterSuite m_parameterSuite;
    EkXfxpVideoEffectSuite m_videoEffectSuite;
    // Bundles in load order.
    std::vector<std::unique_ptr<XfxpPluginBundle>> m_bundles;
    std::vector<XfxpPluginEntry*> m_plugins;
    std::map<std::string, XfxpPluginEntry*> m_pluginsById;
    mutable std::mutex m_instanceMutex;
    // One reference each.
    std::set<CXfxpVideoEffectInstance*> m_liveInstances;
    CXfxpVideoEffectInstanceCloser* m_closer;
};
