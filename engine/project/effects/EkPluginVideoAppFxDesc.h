#pragma once

#include "engine/project/effects/EkAppFxDesc.h"

// The descriptor of a video effect that an effect plug-in contributes. Its
// parameters come from the plug-in rather than from an engine descriptor, so
// menus are published from complete definitions. Naming the plug-in and
// declaring its parameters arrive with the effect catalogue.
class CEkPluginVideoAppFxDesc : public CEkAppFxDesc {
public:
    // Publishes a menu parameter whose definition carries its own item count
    // and default index; items: one (id, UTF-8 display text) pair per item.
    // False for an empty name, a null definition or null items.
    bool addMenuParam(const char* name, const SEkFxParamDef* definition,
                      const char* const (*items)[2]);
};
