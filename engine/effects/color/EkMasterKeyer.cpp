#include "engine/effects/color/EkMasterKeyer.h"

void CEkMasterKeyerDesc::defineParameters()
{
    defineColorParam(ParamKeyColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineFloatParam(ParamSoftenessAmendment, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamSpillRemoval, false);
    defineFloatParam(ParamSpillRemovalIntensity, 0.25, 0.0, 1.0);
    defineFloatParam(ParamShrinkIntensity, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamDisablePremultiply, false);
    defineMenuParam(ParamKeyerMode, 0, 3);
    defineFloatParam(ParamAperture, 90.0, 0.0, 360.0);
    defineFloatParam(ParamSatWidth, 0.2, 0.0, 2.0);
    defineFloatParam(ParamValWidth, 0.2, 0.0, 2.0);
    defineFloatParam(ParamHueRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamSatRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamValRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamRGBSoftness, 0.0, 0.0, 1.0);
}
