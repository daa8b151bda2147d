#pragma once

#include "engine/core/text/EkByteArray.h"

struct SEkStoryboardEffectDesc;

// The loaded effect plug-ins as the storyboard sees them. The plug-in library
// implements it and installs it when the streaming context loads the
// plug-ins; until then registries hold the built-in types only.
class IEkStoryboardPluginCatalog {
public:
    virtual ~IEkStoryboardPluginCatalog() = default;

    virtual unsigned pluginCount() const = 0;
    // Transition plug-ins get no storyboard type.
    virtual bool isFilterPlugin(unsigned index) const = 0;
    // The plug-in's identifier, 8-bit text.
    virtual CEkByteArray pluginIdentifier(unsigned index) const = 0;
    // Defines on the type the parameters the plug-in declared.
    virtual void definePluginParams(unsigned index, SEkStoryboardEffectDesc* type) const = 0;
};

// The catalog stays installed for the life of the process; null uninstalls.
void EkInstallStoryboardPluginCatalog(const IEkStoryboardPluginCatalog* catalog);
const IEkStoryboardPluginCatalog* EkStoryboardPluginCatalog();
