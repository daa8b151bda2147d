#pragma once

#include "engine/effects/framework/plugins/XfxpPluginApi.h"

// Fills the three host suites' tables with the host's functions.
void EkXfxpFillPropertySuite(EkXfxpPropertySuite* suite);
void EkXfxpFillParameterSuite(EkXfxpParameterSuite* suite);
void EkXfxpFillVideoEffectSuite(EkXfxpVideoEffectSuite* suite);
