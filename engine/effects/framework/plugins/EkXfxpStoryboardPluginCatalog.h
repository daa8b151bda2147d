#pragma once

class CXfxpVideoEffectDescriptor;
struct SEkStoryboardEffectDesc;

// Defines on a storyboard type the parameters the plug-in declared, in
// declaration order: integers and doubles as floats, booleans, colours and
// strings; a parameter whose properties cannot be read, and a menu, stays
// undefined.
void EkDefinePluginStoryboardEffectParams(SEkStoryboardEffectDesc* type,
                                          CXfxpVideoEffectDescriptor* descriptor);

// Lets storyboard registries built from now on hold a type per filter
// plug-in of the process-wide plug-in host.
void EkInstallXfxpStoryboardPluginCatalog();
