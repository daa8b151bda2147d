/*
 * Defines the parameters and defaults of both segmentation descriptors.
 */
#include "engine/face/effects/EkSegmentation.h"

void CEkSegmentationDesc::defineParameters()
{
    defineStringParam(ParamSegmentType, EkFxStringOther, CEkString("background"));
    defineBooleanParam(ParamInverseSegment, false);
    defineBooleanParam(ParamOutputMask, false);
}

void CEkSegmentationEdgeDesc::defineParameters()
{
    // A width of 0 is allowed and makes CEkSegmentationEdge an identity of its input.
    defineFloatParam(ParamWidth, 5.0, 0.0, 1000.0);
    defineColorParam(ParamColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
}
