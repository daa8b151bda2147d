/*
 * Describes the filters that need no binding code of their own: each spec pairs an engine effect
 * name with the rows that fill its settings, plus optional choices for effect time and context.
 * The rows are interpreted by EkBindStoryboardParams, in the order written. Float, Integer, Point
 * and StringAtTime rows follow the frame time, while the other kinds are read without it and so
 * stay fixed during an animation. Parameter names are lookup keys, and ids have a meaning only
 * within their own effect.
 */
#include "engine/storyboard/effects/filters/EkStoryboardTableFilters.h"

using Kind = EEkStoryboardBindingKind;
using EffectTime = SEkStoryboardEngineFilterSpec::EffectTime;
using Context = SEkStoryboardEngineFilterSpec::Context;

// Each binding reads its storyboard parameter and sets the engine id, in the
// order the engine effect expects them.

const SEkStoryboardEngineFilterSpec EkStoryboardLutSpec = {
    "lut", {{Kind::File, "dataFileName", 100}, {Kind::Float, "intensity", 200}}};
// Shares its one row with the Gaussian blur below; only the effect name tells the two apart.
const SEkStoryboardEngineFilterSpec EkStoryboardFastBlurSpec = {"fast blur",
                                                                {{Kind::Float, "radius", 100}}};
const SEkStoryboardEngineFilterSpec EkStoryboardGaussianBlurSpec = {"gaussian blur",
                                                                    {{Kind::Float, "radius", 100}}};
// Id 200 is the angle here but centerX in the zoom blur that follows, so rows cannot be copied
// between tables without checking their ids.
const SEkStoryboardEngineFilterSpec EkStoryboardDirBlurSpec = {
    "dir blur",
    {{Kind::Float, "length", 100}, {Kind::Float, "angle", 200}, {Kind::Boolean, "mipmap", 300}}};
const SEkStoryboardEngineFilterSpec EkStoryboardZoomBlurSpec = {"zoom blur",
                                                                {{Kind::Float, "length", 100},
                                                                 {Kind::Float, "centerX", 200},
                                                                 {Kind::Float, "centerY", 300},
                                                                 {Kind::Boolean, "mipmap", 400}}};
// "rotation angle" and "full screen" are written with spaces. They are lookup keys and must keep
// that exact spelling.
const SEkStoryboardEngineFilterSpec EkStoryboardSpiralBlurSpec = {
    "spiral blur",
    {{Kind::Float, "centerX", 100},
     {Kind::Float, "centerY", 200},
     {Kind::Float, "radius", 300},
     {Kind::Float, "angle", 400},
     {Kind::Float, "rotation angle", 500},
     {Kind::Boolean, "full screen", 600},
     {Kind::Boolean, "mipmap", 700}}};
// Binds no parameter. The time and context values have to be written out because the initialiser
// goes by position, and the two flags come after them.
const SEkStoryboardEngineFilterSpec EkStoryboardHorrorSpec = {
    "horror", {}, EffectTime::Unchanged, Context::None, true, true};
// The four curves are texts read at time 0, while the level limits and the saturation follow the
// frame time. Limits come in groups of four, in the order minimum input, maximum input, minimum
// output, maximum output: RGB at 500 to 800, red at 900 to 1200, green at 1300 to 1600, blue at
// 1700 to 2000. The false near the end holds its place so that the last flag can be set.
const SEkStoryboardEngineFilterSpec EkStoryboardColorRemapSpec = {
    "color remap",
    {{Kind::StringAtStart, "curveRGB", 100},   {Kind::StringAtStart, "curveRed", 200},
     {Kind::StringAtStart, "curveGreen", 300}, {Kind::StringAtStart, "curveBlue", 400},
     {Kind::Float, "minInputRGB", 500},        {Kind::Float, "maxInputRGB", 600},
     {Kind::Float, "minOutputRGB", 700},       {Kind::Float, "maxOutputRGB", 800},
     {Kind::Float, "minInputRed", 900},        {Kind::Float, "maxInputRed", 1000},
     {Kind::Float, "minOutputRed", 1100},      {Kind::Float, "maxOutputRed", 1200},
     {Kind::Float, "minInputGreen", 1300},     {Kind::Float, "maxInputGreen", 1400},
     {Kind::Float, "minOutputGreen", 1500},    {Kind::Float, "maxOutputGreen", 1600},
     {Kind::Float, "minInputBlue", 1700},      {Kind::Float, "maxInputBlue", 1800},
     {Kind::Float, "minOutputBlue", 1900},     {Kind::Float, "maxOutputBlue", 2000},
     {Kind::Float, "saturation", 2100}},
    EffectTime::Unchanged,
    Context::None,
    true,
    false,
    true};
// Only the intensity can be animated; the curve and the mode are texts read at time 0.
const SEkStoryboardEngineFilterSpec EkStoryboardDistortionSpec = {
    "distortion",
    {{Kind::StringAtStart, "curve", 100},
     {Kind::Boolean, "isVertical", 200},
     {Kind::Float, "intensity", 300},
     {Kind::StringAtStart, "warpMode", 400}}};
// The type is read at the frame time, so it may change during the effect, whereas the colour may
// not. Rows are not sorted by id: 800 is written before 700.
const SEkStoryboardEngineFilterSpec EkStoryboardEdgeSpec = {"edge",
                                                            {{Kind::StringAtTime, "type", 100},
                                                             {Kind::Float, "strength", 200},
                                                             {Kind::Float, "threshold", 300},
                                                             {Kind::Float, "width", 400},
                                                             {Kind::Color, "color", 500},
                                                             {Kind::Boolean, "keepRGB", 600},
                                                             {Kind::Boolean, "smoothEdge", 800},
                                                             {Kind::Float, "sharpIntensity", 700},
                                                             {Kind::Boolean, "edgeShining", 900}}};
const SEkStoryboardEngineFilterSpec EkStoryboardEdgeGlowSpec = {
    "edge glow", {{Kind::Float, "blurRadius", 100}, {Kind::Float, "intensity", 200}}};
// Uses the same names and ids as the edge glow above.
const SEkStoryboardEngineFilterSpec EkStoryboardOuterGlowSpec = {
    "outer glow", {{Kind::Float, "blurRadius", 100}, {Kind::Float, "intensity", 200}}};
// The fill mode becomes 1 for "gradient" in any case and 0 for other text. Both the colour and the
// gradient description are sent whichever mode is chosen.
const SEkStoryboardEngineFilterSpec EkStoryboardLineRefinerSpec = {
    "line refiner",
    {{Kind::Float, "widthGain", 100},
     {Kind::Color, "color", 200},
     {Kind::Boolean, "transparentBackground", 300},
     {Kind::Menu, "fillMode", 400, nullptr, EkGradientFillModeIndex},
     {Kind::StringAtStart, "gradientDesc", 500}},
    EffectTime::Unchanged,
    Context::Both};
// Takes the line refiner's fill parameters under other ids: fillMode is 100 here and 400 there,
// gradientDesc 300 here and 500 there. postprocessType becomes 1 for "glow" in any case, else 0.
const SEkStoryboardEngineFilterSpec EkStoryboardLineColorSpec = {
    "line color",
    {{Kind::Menu, "fillMode", 100, nullptr, EkGradientFillModeIndex},
     {Kind::Menu, "postprocessType", 500, nullptr, EkGlowPostprocessIndex},
     {Kind::Color, "color", 200},
     {Kind::StringAtStart, "gradientDesc", 300},
     {Kind::Boolean, "transparentBackground", 400}},
    EffectTime::Unchanged,
    Context::Both};
// The radius, id 300, is written before the point's coordinates at 100 and 200. These are two
// separate Float rows and not one Point row, so each has its own id.
const SEkStoryboardEngineFilterSpec EkStoryboardLiquefactionSpec = {
    "liquefaction",
    {{Kind::Float, "radius", 300},
     {Kind::Float, "pointX", 100},
     {Kind::Float, "pointY", 200},
     {Kind::StringAtTime, "type", 400}}};
// An empty table: no storyboard parameter is bound for this effect.
const SEkStoryboardEngineFilterSpec EkStoryboardPixelGapFillSpec = {"pixel gap fill", {}};
const SEkStoryboardEngineFilterSpec EkStoryboardVortexSpec = {
    "vortex", {{Kind::Float, "radius", 100}, {Kind::Float, "angle", 200}}};
// The luminance is written before the type although its id is higher.
const SEkStoryboardEngineFilterSpec EkStoryboardHDRSpec = {
    "hdr", {{Kind::Float, "luminance", 200}, {Kind::StringAtTime, "type", 100}}};
// "turning" gives curl mode 0, and any other text, also an empty one, gives 1. The light colour
// travels as three Float rows, so each channel can be animated, which a Color row would not allow.
// Nothing here sets ids 200 or 1300.
const SEkStoryboardEngineFilterSpec EkStoryboardPageCurlSpec = {
    "page curl",
    {{Kind::Menu, "curlMode", 100, nullptr, EkPageCurlModeIndex},
     {Kind::Float, "progress", 1400},
     {Kind::Float, "curlingAngle", 300},
     {Kind::Float, "curlingRadius", 400},
     {Kind::Boolean, "lightIsVisible", 1200},
     {Kind::Float, "lightColorRed", 500},
     {Kind::Float, "lightColorGreen", 600},
     {Kind::Float, "lightColorBlue", 700},
     {Kind::Float, "lightStrength", 800},
     {Kind::Float, "lightRotationX", 900},
     {Kind::Float, "lightRotationY", 1000},
     {Kind::Float, "lightRotationZ", 1100}}};
const SEkStoryboardEngineFilterSpec EkStoryboardSharpenSpec = {
    "sharpen", {{Kind::Float, "radius", 100}, {Kind::Float, "amount", 200}}};
// The style is fixed at its time 0 value, while the angles and the progress follow the frame time.
const SEkStoryboardEngineFilterSpec EkStoryboardLineSpec = {"line",
                                                            {{Kind::StringAtStart, "style", 300},
                                                             {Kind::Float, "angle", 100},
                                                             {Kind::Float, "progress", 200},
                                                             {Kind::Float, "sheerAngle", 400}}};
// Counts are truncated, not rounded: an animated count of 2.9 still gives 2 and changes to 3 only
// on reaching 3.0.
const SEkStoryboardEngineFilterSpec EkStoryboardMultiShotsSpec = {
    "multi shots",
    {{Kind::Integer, "horizontalShotCount", 100}, {Kind::Integer, "verticalShotCount", 200}}};
// Ids go up in tens after the first, unlike the hundreds used in most tables here. The alpha
// limits can be animated, the colour cannot.
const SEkStoryboardEngineFilterSpec EkStoryboardVignetteSpec = {"vignette",
                                                                {{Kind::Float, "degree", 100},
                                                                 {Kind::Color, "color", 110},
                                                                 {Kind::Float, "minAlpha", 120},
                                                                 {Kind::Float, "maxAlpha", 130}}};
// The coefficients are grouped by axis: k1X to k3X take 500 to 700, and k1Y to k3Y take 800 to
// 1000. wrapMode has the low id 200 but is written last.
const SEkStoryboardEngineFilterSpec EkStoryboardCameraDistortionSpec = {
    "camera distortion",
    {{Kind::Float, "intensity", 100},
     {Kind::Float, "centerX", 300},
     {Kind::Float, "centerY", 400},
     {Kind::Float, "k1X", 500},
     {Kind::Float, "k2X", 600},
     {Kind::Float, "k3X", 700},
     {Kind::Float, "k1Y", 800},
     {Kind::Float, "k2Y", 900},
     {Kind::Float, "k3Y", 1000},
     {Kind::StringAtStart, "wrapMode", 200}}};
// Of the three texts only compensationMode is read at the frame time; fovAxis and wrapMode keep
// their time 0 values.
const SEkStoryboardEngineFilterSpec EkStoryboardOpticalCompensationSpec = {
    "optical compensation",
    {{Kind::Float, "fov", 100},
     {Kind::Boolean, "invert", 200},
     {Kind::StringAtStart, "fovAxis", 300},
     {Kind::StringAtStart, "wrapMode", 400},
     {Kind::Boolean, "enableAxisX", 500},
     {Kind::Boolean, "enableAxisY", 600},
     {Kind::Float, "centerX", 700},
     {Kind::Float, "centerY", 800},
     {Kind::StringAtTime, "compensationMode", 900}}};
// startTime and period pass through as plain floats, with no change of unit on the way.
const SEkStoryboardEngineFilterSpec EkStoryboardSignalGeneratorSpec = {
    "signal generator",
    {{Kind::Float, "startTime", 100},
     {Kind::Float, "period", 200},
     {Kind::Float, "amplitude", 300},
     {Kind::Float, "amplitudeThresh", 400},
     {Kind::Boolean, "repeat", 500},
     {Kind::Float, "angle", 600}},
    EffectTime::WholeMilliseconds};
// An empty texFilePath reaches the effect as an empty string and not as the bare resource folder.
const SEkStoryboardEngineFilterSpec EkStoryboardTextureStyleSpec = {
    "texture style",
    {{Kind::Float, "intensity", 100},
     {Kind::FileUnlessEmpty, "texFilePath", 200},
     {Kind::Float, "texScale", 300}}};
// The two shifts share id 200 and go out in a single call. The second name fills the field that
// Menu rows have to skip with nullptr.
const SEkStoryboardEngineFilterSpec EkStoryboardTextureWarpSpec = {
    "texture warp",
    {{Kind::FileUnlessEmpty, "texFilePath", 100},
     {Kind::Point, "shiftXByLuma", 200, "shiftYByLuma"}},
    EffectTime::WholeMilliseconds};
const SEkStoryboardEngineFilterSpec EkStoryboardEmptinessSpec = {"emptiness",
                                                                 {{Kind::Float, "length", 100}}};
// texFilePath gets the resource folder only when it is not empty. The gains are separate Float
// rows, so each can be animated alone.
const SEkStoryboardEngineFilterSpec EkStoryboardNoiseSpec = {
    "noise",
    {{Kind::Float, "intensity", 100},
     {Kind::Float, "density", 200},
     {Kind::Boolean, "grayscale", 300},
     {Kind::FileUnlessEmpty, "texFilePath", 400},
     {Kind::Float, "texIntensity", 500},
     {Kind::Float, "texScale", 600},
     {Kind::Float, "rGain", 700},
     {Kind::Float, "gGain", 800},
     {Kind::Float, "bGain", 900},
     {Kind::Float, "blurRadius", 1000},
     {Kind::Float, "noiseSize", 1100}},
    EffectTime::WholeMilliseconds};
// Both values are truncated to whole numbers, so 33.4 arrives as 33; the signal generator's
// startTime, a Float row, keeps its fraction.
const SEkStoryboardEngineFilterSpec EkStoryboardStaticFrameSpec = {
    "static frame",
    {{Kind::Integer, "startTime", 100}, {Kind::Integer, "interval", 200}},
    EffectTime::WholeMilliseconds,
    Context::Both};
const SEkStoryboardEngineFilterSpec EkStoryboardFillColorSpec = {
    "fill color", {{Kind::Color, "color", 100}, {Kind::Boolean, "fillLuma", 200}}};
const SEkStoryboardEngineFilterSpec EkStoryboardColorOffsetSpec = {"color offset",
                                                                   {{Kind::Color, "color", 100}}};
// "point" gives 2, "line" gives 1 and other text 0. Case counts, so "Line" gives 0.
const SEkStoryboardEngineFilterSpec EkStoryboardGridSpec = {
    "grid", {{Kind::Float, "amplitude", 100}, {Kind::Menu, "mode", 200, nullptr, EkGridModeIndex}}};
// With an empty patternPath nothing is written, so id 100 keeps whatever the settings already
// held.
const SEkStoryboardEngineFilterSpec EkStoryboardWaterRippleSpec = {
    "water ripple", {{Kind::FileIfAny, "patternPath", 100}}, EffectTime::Exact};
const SEkStoryboardEngineFilterSpec EkStoryboardNoiseWaveSpec = {
    "noise wave",
    {{Kind::Float, "waveLength", 100},
     {Kind::Float, "waveAmplify", 200},
     {Kind::Float, "noiseMagnitude", 300},
     {Kind::Float, "waveFrequency", 400}},
    EffectTime::Exact};
// A File row puts the folder in front even of an empty name, so an empty cgeFile arrives as the
// folder alone.
const SEkStoryboardEngineFilterSpec EkStoryboardBrokenSpec = {
    "broken", {{Kind::File, "cgeFile", 100}}, EffectTime::WholeMilliseconds};
// Ids jump from 200 to 400; no row sets 300.
const SEkStoryboardEngineFilterSpec EkStoryboardGlitterSpec = {"glitter",
                                                               {{Kind::File, "sourceFile", 100},
                                                                {Kind::Float, "quantity", 200},
                                                                {Kind::Float, "glitterSize", 400}}};
// Each colour channel's x and y shift go out together under one id, both read at the frame time.
// The blending, variation and wrap modes are read at time 0. wrapMode sits at 550, between two
// hundreds.
const SEkStoryboardEngineFilterSpec EkStoryboardChromaticAberrationSpec = {
    "chromatic aberration",
    {{Kind::Point, "RshiftX", 100, "RshiftY"},
     {Kind::Point, "GshiftX", 200, "GshiftY"},
     {Kind::Point, "BshiftX", 300, "BshiftY"},
     {Kind::StringAtStart, "blendingmode", 400},
     {Kind::StringAtStart, "variationMode", 500},
     {Kind::StringAtStart, "wrapMode", 550},
     {Kind::Float, "blurRadius", 600},
     {Kind::Boolean, "grayscale", 700}}};
const SEkStoryboardEngineFilterSpec EkStoryboardMosaicSpec = {"mosaic",
                                                              {{Kind::Float, "unitSize", 100}}};
const SEkStoryboardEngineFilterSpec EkStoryboardFlyingDotSpec = {
    "flying dot", {{Kind::Float, "progress", 100}, {Kind::Float, "dotAlpha", 200}}};
// Reads the same three names as the texture style filter under other ids: the path is 100 here and
// 200 there, the intensity 300 here and 100 there.
const SEkStoryboardEngineFilterSpec EkStoryboardPointNetSpec = {
    "point net",
    {{Kind::FileUnlessEmpty, "texFilePath", 100},
     {Kind::Float, "texScale", 200},
     {Kind::Float, "intensity", 300}},
    EffectTime::WholeMilliseconds};
// No row here follows the frame time, so the settings stay the same for the whole effect.
const SEkStoryboardEngineFilterSpec EkStoryboardSegmentationSpec = {
    "segmentation",
    {{Kind::StringAtStart, "segmentType", 100},
     {Kind::Boolean, "inverseSegment", 200},
     {Kind::Boolean, "outputMask", 300}}};
// The width can be animated; the colour is read without the frame time.
const SEkStoryboardEngineFilterSpec EkStoryboardSegmentationEdgeSpec = {
    "segmentation edge", {{Kind::Float, "width", 100}, {Kind::Color, "color", 200}}};
// The radius and angle ids match those of the vortex filter, but both follow the frame time
// independently.
const SEkStoryboardEngineFilterSpec EkStoryboardParticleBlurSpec = {
    "particle blur", {{Kind::Float, "radius", 100}, {Kind::Float, "angle", 200}}};
