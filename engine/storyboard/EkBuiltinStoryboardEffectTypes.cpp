// The built-in storyboard vocabulary: every effect type with its parameters
// in definition order.
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <initializer_list>

namespace {

// Shared limits, applied on both sides of zero for positions, angles and scales. kPosition and
// kTime are equal in value but separate in use, so one can change without the other. Types that
// need tighter limits spell them out, as "shape" does with 100000 for its translation.
constexpr double kPosition = 1000000;
constexpr double kAngle = 3600000;
constexpr double kScale = 1000;
constexpr double kLight = 100000;
constexpr double kTime = 1000000;
// String kinds: parameters naming a file, and menu-like words.
constexpr int32_t kFileKind = 2;
// The kind is chosen per parameter, not per name: "fillMode" has this kind in "lineColor" but the
// default kind 0 in "shape".
constexpr int32_t kWordKind = 4;

using Names = std::initializer_list<const char*>;

// Defines parameters on a new type, several names sharing one value list.
class CTypeBuilder {
public:
    // Allocates the type and keeps it as a bare pointer. The builder has no destructor, so a chain
    // must end in take() for the description to reach its owner. A copied builder points at the
    // same type.
    CTypeBuilder(int32_t kind, int32_t category, const char* name)
        : m_type(new SEkStoryboardEffectDesc(kind, category, CEkString::fromLatin1(name)))
    {
    }

    // Defines one parameter per name, in list order, with the same default and limits for all.
    // Names that need different values take separate calls, and the order of those calls becomes
    // the definition order.
    CTypeBuilder& number(Names names, double defaultValue, double minimum, double maximum)
    {
        for (const char* name : names)
            m_type->defineFloatParam(CEkString::fromLatin1(name), defaultValue, minimum, maximum);
        return *this;
    }
    // For names put together at run time, such as a corner plus an axis; it defines a single
    // parameter.
    CTypeBuilder& number(const CEkString& name, double defaultValue, double minimum, double maximum)
    {
        m_type->defineFloatParam(name, defaultValue, minimum, maximum);
        return *this;
    }
    CTypeBuilder& flag(Names names, bool defaultValue)
    {
        for (const char* name : names)
            m_type->defineBooleanParam(CEkString::fromLatin1(name), defaultValue);
        return *this;
    }
    CTypeBuilder& color(const char* name, float r, float g, float b, float a)
    {
        m_type->defineColorParam(CEkString::fromLatin1(name), SEkColor{r, g, b, a});
        return *this;
    }
    // A call that gives just names defines empty strings of kind 0. The kind comes after the
    // default, so a file parameter has to write "" explicitly first.
    CTypeBuilder& text(Names names, const char* defaultValue = "", int32_t stringKind = 0)
    {
        for (const char* name : names)
            m_type->defineStringParam(CEkString::fromLatin1(name), stringKind,
                                      CEkString::fromLatin1(defaultValue));
        return *this;
    }
    // Hands out the pointer without clearing it, so it is to be called once, as the last step.
    SEkStoryboardEffectDesc* take() { return m_type; }

private:
    SEkStoryboardEffectDesc* m_type;
};

// Returns the builder by value. A chain may run on that temporary because take() copies the
// pointer out before the full expression ends.
CTypeBuilder filter(int32_t kind, const char* name)
{
    return CTypeBuilder(kind, SEkStoryboardEffectDesc::Filter, name);
}

// Anchor, scale, rotation and translation of the 2D element types.
CTypeBuilder& planarPlacement(CTypeBuilder& type, double anchor, Names rotations)
{
    // The caller picks the anchor default and the rotation names, since the 2D types differ in
    // just these. The name list is read during the call and not stored, so a braced list in the
    // argument is enough.
    return type.number({"anchorX", "anchorY"}, anchor, -kPosition, kPosition)
        .number({"scaleX", "scaleY"}, 1, -kScale, kScale)
        .number(rotations, 0, -kAngle, kAngle)
        .number({"transX", "transY"}, 0, -kPosition, kPosition);
}

// This helper and those below take a reference to a builder, so callers make a named one first.
// They return the same builder, which lets them be nested or chained.
CTypeBuilder& spatialTranslation(CTypeBuilder& type)
{
    return type.number({"transX", "transY", "transZ"}, 0, -kPosition, kPosition);
}
CTypeBuilder& spatialRotation(CTypeBuilder& type)
{
    return type.number({"rotX", "rotY", "rotZ"}, 0, -kAngle, kAngle);
}
// Scale defaults to 1 and anchor to 0, so an untouched object keeps its size and origin.
CTypeBuilder& spatialScaleAndAnchor(CTypeBuilder& type)
{
    return type.number({"scaleX", "scaleY", "scaleZ"}, 1, -kScale, kScale)
        .number({"anchorX", "anchorY", "anchorZ"}, 0, -kPosition, kPosition);
}
// The colour channels may go negative, down to -kLight, but the intensity starts at 0.
CTypeBuilder& lightColor(CTypeBuilder& type)
{
    return type.number({"colorR", "colorG", "colorB"}, 1, -kLight, kLight)
        .number({"intensity"}, 1, 0, kLight);
}

SEkStoryboardEffectDesc* alphaPattern()
{
    // The anchor defaults to 0.5 here and to 0 in "transform", although both use the same
    // placement helper. The border stops at 0.5, while its colour parts and softness run from 0 to
    // 1.
    CTypeBuilder type(0, SEkStoryboardEffectDesc::SceneElement2D, "alphaPattern");
    type.text({"source", "alphaChannelSource"}, "", kFileKind)
        .number({"progress"}, 0, 0, 1)
        .number({"border"}, 0, 0, 0.5)
        .number({"borderColorRed", "borderColorGreen", "borderColorBlue", "borderColorAlpha",
                 "borderColorSoftness"},
                0, 0, 1);
    return planarPlacement(type, 0.5, {"rotationZ"}).flag({"intuitiveTransform"}, false).take();
}

SEkStoryboardEffectDesc* transform()
{
    // Rotates about three axes where "alphaPattern" has just rotationZ, and adds an opacity that
    // starts fully opaque.
    CTypeBuilder type(1, SEkStoryboardEffectDesc::SceneElement2D, "transform");
    return planarPlacement(type, 0, {"rotationX", "rotationY", "rotationZ"})
        .number({"opacity"}, 1, 0, 1)
        .take();
}

SEkStoryboardEffectDesc* camera()
{
    CTypeBuilder type(2, SEkStoryboardEffectDesc::SceneObject3D, "camera");
    // The default view fits the default surfaces: 2 * atan(360 / 2000) is about 20.4079 degrees,
    // so from 2000 units away the camera spans 720 units in height, the distance between corners
    // at 360 and -360. Changing fovY or transZ alone breaks that match. The limits 1 and 175 keep
    // the angle clear of 0 and 180, where a perspective view degenerates.
    type.number({"fovY"}, 20.4079, 1, 175)
        .number({"transX", "transY"}, 0, -kPosition, kPosition)
        .number({"transZ"}, 2000, -kPosition, kPosition)
        .number({"rotX", "rotY", "rotZ"}, 0, -kAngle, kAngle);
    return type.number({"anchorX", "anchorY", "anchorZ"}, 0, -kPosition, kPosition).take();
}

SEkStoryboardEffectDesc* layer()
{
    CTypeBuilder type(3, SEkStoryboardEffectDesc::SceneObject3D, "layer");
    // Placement comes first and the material after it. Diffuse and specular default to 1, ambient
    // and emitted to 0, so by default a layer adds no light of its own.
    spatialTranslation(type);
    spatialRotation(type);
    spatialScaleAndAnchor(type)
        .number({"opacity"}, 1, 0, 1)
        .number({"glossiness"}, 20, 0, 100)
        .number({"diffuseR", "diffuseG", "diffuseB", "specularR", "specularG", "specularB"}, 1,
                -kLight, kLight)
        .number({"ambientR", "ambientG", "ambientB", "emittedR", "emittedG", "emittedB"}, 0,
                -kLight, kLight);
    return type.take();
}

SEkStoryboardEffectDesc* pointLight()
{
    CTypeBuilder type(4, SEkStoryboardEffectDesc::SceneObject3D, "pointLight");
    // The light starts 1000 units along Z rather than at the origin. halfDecayDistance has a lower
    // limit of 0.1, so it cannot be zero.
    lightColor(type)
        .text({"decayMode"}, "noDecay")
        .number({"halfDecayDistance"}, 1000, 0.1, kLight)
        .number({"transX", "transY"}, 0, -kPosition, kPosition)
        .number({"transZ"}, 1000, -kPosition, kPosition);
    return type.take();
}

SEkStoryboardEffectDesc* directionalLight()
{
    CTypeBuilder type(5, SEkStoryboardEffectDesc::SceneObject3D, "directionalLight");
    // The inner call runs first, so the colour parameters are defined before the rotation.
    spatialRotation(lightColor(type))
        .number({"transX", "transY"}, 0, -kPosition, kPosition)
        .number({"transZ"}, 1000, -kPosition, kPosition);
    return type.take();
}

SEkStoryboardEffectDesc* axis()
{
    CTypeBuilder type(6, SEkStoryboardEffectDesc::SceneObject3D, "axis");
    // Nested calls run from the inside out: translation, rotation, then scale and anchor, the same
    // order as in "layer".
    spatialScaleAndAnchor(spatialRotation(spatialTranslation(type)));
    return type.take();
}

// One surface corner: its name prefix, its position and the tangents towards its two neighbours.
// Surfaces without tangents leave both as zeros and never define them.
struct SCorner {
    const char* name;
    double position[3];
    double backward[3];
    double forward[3];
};

// Defines three parameters named corner, part and axis: "upperLeft" with "BwdTg" gives
// "upperLeftBwdTgX", "upperLeftBwdTgY" and "upperLeftBwdTgZ". An empty part gives the position
// names, such as "upperLeftX". The array reference accepts exactly three values.
CTypeBuilder& cornerVector(CTypeBuilder& type, const char* corner, const char* part,
                           const double (&values)[3])
{
    static const char* const kAxes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        type.number(CEkString::fromLatin1(corner) + CEkString::fromLatin1(part) +
                        CEkString::fromLatin1(kAxes[i]),
                    values[i], -kPosition, kPosition);
    return type;
}

SEkStoryboardEffectDesc* bilinearSurface()
{
    // The corners form a rectangle of 1280 by 720 centred on the origin. They are listed left side
    // first, an order that differs from the one in "bicubicSurface" and decides the definition
    // order.
    static const SCorner kCorners[] = {
        {"upperLeft", {-640, 360, 0}, {}, {}},
        {"lowerLeft", {-640, -360, 0}, {}, {}},
        {"upperRight", {640, 360, 0}, {}, {}},
        {"lowerRight", {640, -360, 0}, {}, {}},
    };
    CTypeBuilder type(10, SEkStoryboardEffectDesc::LayerGeometry3D, "bilinearSurface");
    for (const SCorner& corner : kCorners)
        cornerVector(type, corner.name, "", corner.position);
    return type.text({"fillMode"}).take();
}

SEkStoryboardEffectDesc* bicubicSurface()
{
    // The corners run round the outline: upper left, lower left, lower right, upper right. Each
    // forward tangent points at the next corner and each backward tangent at the previous one, so
    // reordering the rows means swapping tangents as well. The lengths are about a third of the
    // sides: 720 / 3 = 240, and 1280 / 3 is close to 425.
    static const SCorner kCorners[] = {
        {"upperLeft", {-640, 360, 0}, {425, 0, 0}, {0, -240, 0}},
        {"lowerLeft", {-640, -360, 0}, {0, 240, 0}, {425, 0, 0}},
        {"lowerRight", {640, -360, 0}, {-425, 0, 0}, {0, 240, 0}},
        {"upperRight", {640, 360, 0}, {0, -240, 0}, {-425, 0, 0}},
    };
    CTypeBuilder type(11, SEkStoryboardEffectDesc::LayerGeometry3D, "bicubicSurface");
    // A corner's nine parameters stay together: position, backward tangent, then forward tangent.
    for (const SCorner& corner : kCorners) {
        cornerVector(type, corner.name, "", corner.position);
        cornerVector(type, corner.name, "BwdTg", corner.backward);
        cornerVector(type, corner.name, "FwdTg", corner.forward);
    }
    return type.take();
}

SEkStoryboardEffectDesc* basicColorCorrection()
{
    // The empty prefix stands for the whole picture and keeps the plain names. Four prefixes times
    // twelve ranges give 48 numbers, followed by one flag.
    static const char* const kPrefixes[] = {"", "shadow", "midtone", "highlight"};
    struct SRange {
        const char* name;
        double defaultValue, minimum, maximum;
    };
    // Gains, saturation and contrast default to 1, offsets and balance to 0, the neutral values
    // for multiplying and adding.
    static const SRange kGroup[] = {
        {"saturation", 1, 0, 10},      {"contrast", 1, 0, 10},      {"balanceHue", 0, 0, kAngle},
        {"balanceStrength", 0, 0, 10}, {"mainGain", 1, 0, 10},      {"redGain", 1, 0, 10},
        {"greenGain", 1, 0, 10},       {"blueGain", 1, 0, 10},      {"mainOffset", 0, -10, 10},
        {"redOffset", 0, -10, 10},     {"greenOffset", 0, -10, 10}, {"blueOffset", 0, -10, 10},
    };
    CTypeBuilder type = filter(14, "basicCC");
    for (const char* prefix : kPrefixes) {
        for (const SRange& range : kGroup) {
            CEkString name = CEkString::fromLatin1(range.name);
            // Only the first letter is raised and the rest is kept, so "mainGain" under "midtone"
            // becomes "midtoneMainGain".
            if (*prefix) {
                // "saturation" under "shadow" is "shadowSaturation".
                name = CEkString::fromLatin1(prefix) +
                       CEkString::fromLatin1(range.name, 1).toUpper() + name.mid(1);
            }
            type.number(name, range.defaultValue, range.minimum, range.maximum);
        }
    }
    return type.flag({"processTones"}, false).take();
}

SEkStoryboardEffectDesc* colorRemap()
{
    static const char* const kChannels[] = {"RGB", "Red", "Green", "Blue"};
    struct SLevel {
        const char* name;
        double defaultValue;
    };
    static const SLevel kLevels[] = {
        {"minInput", 0}, {"maxInput", 1}, {"minOutput", 0}, {"maxOutput", 1}};
    CTypeBuilder type = filter(21, "colorRemap");
    type.text({"curveRGB", "curveRed", "curveGreen", "curveBlue"},
              "(0,0),(0,0),(0.333333,0),(1,0),(0.666667,0),(1,0)");
    // The level name comes before the channel, as in "minInputRGB" or "maxOutputBlue", which makes
    // 16 parameters grouped by channel. The defaults map the range 0 to 1 onto itself.
    for (const char* channel : kChannels)
        for (const SLevel& level : kLevels)
            type.number(CEkString::fromLatin1(level.name) + CEkString::fromLatin1(channel),
                        level.defaultValue, 0, 1);
    return type.number({"saturation"}, 1, 0, 10).take();
}

SEkStoryboardEffectDesc* hueColorCorrection()
{
    // The gain names do not share one scale: hueGain, saturationGain and valueGain are neutral at
    // 0, rGain, gGain and bGain at 1. The soft and hard bounds default to the ends of their
    // ranges, -180 to 180 and 0 to 100, so at first they enclose everything.
    return filter(23, "hueColorCorrection")
        .number({"hueGain"}, 0, -180, 180)
        .number({"saturationGain", "valueGain"}, 0, -100, 100)
        .number({"rGain", "gGain", "bGain"}, 1, 0, 2)
        .number({"rOffset", "gOffset", "bOffset"}, 0, -1, 1)
        .number({"softLeft"}, -180, -180, 180)
        .number({"softRight"}, 180, -180, 180)
        .number({"hardLeft"}, -180, -180, 180)
        .number({"hardRight"}, 180, -180, 180)
        .number({"satSoftLeft"}, 0, 0, 100)
        .number({"satSoftRight"}, 100, 0, 100)
        .number({"satHardLeft"}, 0, 0, 100)
        .number({"satHardRight"}, 100, 0, 100)
        .take();
}

SEkStoryboardEffectDesc* shape()
{
    // Placement is spelled out rather than taken from planarPlacement because the position limits
    // are ten times smaller and the centre shares the translation's values. Width and height
    // default to 0, so a shape has no extent until they are set.
    return filter(36, "shape")
        .text({"type"}, "rectangle")
        .number({"anchorX", "anchorY"}, 0, -100000, 100000)
        .number({"scaleX", "scaleY"}, 1, -kScale, kScale)
        .number({"rotationZ"}, 0, -kAngle, kAngle)
        .number({"transX", "transY", "centerX", "centerY"}, 0, -100000, 100000)
        .number({"width", "height", "borderRadius"}, 0, 0, 100000)
        .text({"pathDesc"})
        .text({"fillMode"}, "color")
        .color("color", 1, 1, 1, 1)
        .text({"gradientDesc"})
        .flag({"antialiasing"}, true)
        .take();
}

// Builds the filters short enough for a single chain. The kind stands both in the case label and
// in the filter() call, and the two must agree.
SEkStoryboardEffectDesc* otherFilter(int kind)
{
    switch (kind) {
    case 13:
        // The anchor stays within 0 to 1, and scale and translation within 10 either way, far
        // tighter than the limits planarPlacement would set.
        return filter(13, "wrapping")
            .text({"wrapMode"}, "", kWordKind)
            .number({"anchorX", "anchorY"}, 0.5, 0, 1)
            .number({"scaleX", "scaleY"}, 1, -10, 10)
            .number({"rotationZ"}, 0, -kAngle, kAngle)
            .number({"transX", "transY"}, 0, -10, 10)
            .take();
    case 15:
        return filter(15, "fastBlur").number({"radius"}, 32, 0, 64).take();
    case 16:
        return filter(16, "gaussianBlur").number({"radius"}, 5, 0, 1000).take();
    case 17:
        // "mipmap" is off by default here and in the two blurs that follow.
        return filter(17, "dirBlur")
            .number({"length"}, 50, 0, 500)
            .number({"angle"}, 0, -kAngle, kAngle)
            .flag({"mipmap"}, false)
            .take();
    case 18:
        return filter(18, "zoomBlur")
            .number({"length"}, 50, 0, 500)
            .number({"centerX", "centerY"}, 0, -1, 1)
            .flag({"mipmap"}, false)
            .take();
    case 19:
        // Two of these names contain a space, "rotation angle" and "full screen". They are defined
        // exactly as spelled, so a description has to use the same spelling.
        return filter(19, "spiralBlur")
            .number({"centerX", "centerY"}, 0, -1, 1)
            .number({"radius"}, 2000, 0, 10000)
            .number({"angle"}, 10, -kAngle, kAngle)
            .number({"rotation angle"}, 0, -kAngle, kAngle)
            .flag({"full screen"}, true)
            .flag({"mipmap"}, false)
            .take();
    case 20:
        // A type without parameters still needs its description, so that the kind and the name are
        // known.
        return filter(20, "horror").take();
    case 22:
        return filter(22, "distortion")
            .text({"curve"}, "(0,0),(0,0),(0.118,0.118),(0.5,0),(0.382,0.118),(0.618,-0.118)(1,0),"
                             "(0.882,-0.118),(1,0)")
            .flag({"isVertical"}, false)
            .number({"intensity"}, 1, -100, 100)
            .text({"warpMode"}, "repeat")
            .take();
    case 24:
        // The width starts at its lower limit of 1, while strength and sharpIntensity start
        // halfway through their range.
        return filter(24, "edge")
            .text({"type"}, "Sobel")
            .number({"strength"}, 0.5, 0, 1)
            .number({"width"}, 1, 1, 10)
            .number({"threshold"}, 0, 0, 1)
            .flag({"keepRGB"}, false)
            .color("color", 1, 1, 1, 1)
            .flag({"smoothEdge"}, false)
            .number({"sharpIntensity"}, 0.5, 0, 1)
            .flag({"edgeShining"}, false)
            .take();
    case 25:
    case 26:
        // Two kinds share one parameter set and differ in name alone. The kind is passed through,
        // so each description still carries its own number. Radius and intensity both default to
        // 0.
        return filter(kind, kind == 25 ? "edgeGlow" : "outerGlow")
            .number({"blurRadius"}, 0, 0, 1000)
            .number({"intensity"}, 0, 0, 1)
            .take();
    case 27:
        // The point defaults to 0.5 on both axes, the middle of its 0 to 1 range, whereas the
        // blurs use a centre of 0 within -1 to 1.
        return filter(27, "liquefaction")
            .text({"type"}, "in")
            .number({"radius"}, 0.25, 0, 1)
            .number({"pointX", "pointY"}, 0.5, 0, 1)
            .take();
    case 28:
        return filter(28, "pixelGapFill").take();
    case 29:
        // The angle is held to 360 either way, not to the wide kAngle limit.
        return filter(29, "vortex")
            .number({"radius"}, 0.5, 0, 1)
            .number({"angle"}, 0, -360, 360)
            .take();
    case 30:
        // The default names the ST 2084 transfer function, which is defined up to 10000 candelas
        // per square metre, the same figure as the upper luminance limit.
        return filter(30, "hdr")
            .number({"luminance"}, 500, 0, 10000)
            .text({"type"}, "st2084")
            .take();
    case 31:
        // Shares several names with "lineColor" below, but in another order, so the two are
        // written out separately.
        return filter(31, "lineRefiner")
            .flag({"transparentBackground"}, false)
            .color("color", 0, 0, 0, 1)
            .number({"widthGain"}, 0, -1, 1)
            .text({"fillMode"}, "color", kWordKind)
            .text({"gradientDesc"})
            .take();
    case 32:
        return filter(32, "lineColor")
            .text({"fillMode"}, "color", kWordKind)
            .color("color", 0, 0, 0, 1)
            .text({"gradientDesc"})
            .flag({"transparentBackground"}, false)
            .text({"postprocessType"}, "none", kWordKind)
            .take();
    case 33:
        // The curling radius has a lower limit of 0.01, which rules out a curl of zero radius. The
        // light colour is three separate numbers from 0 to 1, not a colour parameter, and so has
        // no alpha.
        return filter(33, "pageCurl")
            .text({"curlMode"}, "curling")
            .number({"progress"}, 0, 0, 1)
            .number({"curlingAngle"}, 70, 0, 360)
            .number({"curlingRadius"}, 0.5, 0.01, 1)
            .number({"lightColorRed", "lightColorGreen", "lightColorBlue"}, 1, 0, 1)
            .number({"lightStrength"}, 0.4, 0, 10)
            .number({"lightRotationX", "lightRotationY", "lightRotationZ"}, 0, 0, 360)
            .flag({"lightIsVisible"}, true)
            .take();
    case 34:
        // The intensity defaults to 1 but may go up to 4, beyond the 0 to 1 range of many other
        // intensities.
        return filter(34, "lut")
            .text({"dataFileName"}, "", kFileKind)
            .number({"intensity"}, 1, 0, 4)
            .take();
    case 35:
        return filter(35, "sharpen")
            .number({"radius"}, 5.1, 0, 10)
            .number({"amount"}, 1, 0, 5)
            .take();
    case 37:
        return filter(37, "line")
            .text({"style"})
            .number({"angle"}, 0, 0, 360)
            .number({"progress"}, 0, 0, 1)
            .number({"sheerAngle"}, 0, -90, 90)
            .take();
    case 38:
        // minAlpha and maxAlpha default to the full span from 0 to 1. They are limited one by one,
        // and their order relative to each other is not checked here.
        return filter(38, "vignette")
            .number({"degree"}, 0, 0, 1)
            .color("color", 0, 0, 0, 1)
            .number({"minAlpha"}, 0, 0, 1)
            .number({"maxAlpha"}, 1, 0, 1)
            .take();
    case 39:
        // The six coefficients default to 1, which is also their upper limit, so from there they
        // can only be lowered.
        return filter(39, "cameraDistortion")
            .number({"intensity"}, 0.5, 0, 1)
            .text({"wrapMode"}, "mirror")
            .number({"centerX", "centerY"}, 0, -1, 1)
            .number({"k1X", "k2X", "k3X", "k1Y", "k2Y", "k3Y"}, 1, -1, 1)
            .take();
    case 40:
        // Both axes start enabled, so switching one off restricts the effect to the other.
        return filter(40, "opticalCompensation")
            .number({"fov"}, 45, 0, 180)
            .flag({"invert"}, false)
            .text({"fovAxis"}, "x")
            .text({"wrapMode"}, "mirror")
            .flag({"enableAxisX", "enableAxisY"}, true)
            .number({"centerX", "centerY"}, 0, -1, 1)
            .text({"compensationMode"}, "wild")
            .take();
    case 41:
        // kTime also serves as the upper limit of the two amplitudes, which can therefore not go
        // below 0. The angle has its own limit of 360.
        return filter(41, "signalGenerator")
            .number({"startTime"}, 0, 0, kTime)
            .number({"period"}, 0.5, 0, kTime)
            .number({"amplitude"}, 0.025, 0, kTime)
            .number({"amplitudeThresh"}, 0, 0, kTime)
            .number({"angle"}, 90, 0, 360)
            .flag({"repeat"}, true)
            .take();
    case 42:
        return filter(42, "textureStyle")
            .number({"intensity"}, 0.5, 0, 1)
            .text({"texFilePath"}, "", kFileKind)
            .number({"texScale"}, 1, 0, 1000)
            .take();
    case 43:
        // The default shift acts on X alone: 0.05 against 0 for Y. A separate call for each axis
        // allows the different defaults.
        return filter(43, "textureWarp")
            .text({"texFilePath"}, "", kFileKind)
            .number({"shiftXByLuma"}, 0.05, -1, 1)
            .number({"shiftYByLuma"}, 0, -1, 1)
            .take();
    case 44:
        return filter(44, "emptiness").number({"length"}, 40, 0, 1000).take();
    case 45:
        // rGain, gGain and bGain default to 0 within -1 to 1 here, while the same names in
        // "hueColorCorrection" default to 1 within 0 to 2. A name alone therefore does not fix a
        // parameter's range.
        return filter(45, "noise")
            .number({"intensity", "density"}, 0.5, 0, 1)
            .flag({"grayscale"}, false)
            .text({"texFilePath"}, "", kFileKind)
            .number({"texIntensity"}, 1, 0, 1)
            .number({"texScale"}, 1, 0, 1000)
            .number({"rGain", "gGain", "bGain"}, 0, -1, 1)
            .number({"blurRadius"}, 0, 0, 10)
            .number({"noiseSize"}, 1, 1, 10)
            .take();
    case 46:
        return filter(46, "staticFrame").number({"startTime", "interval"}, 0, 0, kTime).take();
    case 47:
        // The colour defaults to zero in all four channels, alpha included, unlike the opaque
        // defaults of "edge" or "vignette". "colorOffset" starts from the same zeros, which as an
        // offset change nothing.
        return filter(47, "fillColor").color("color", 0, 0, 0, 0).flag({"fillLuma"}, false).take();
    case 48:
        return filter(48, "colorOffset").color("color", 0, 0, 0, 0).take();
    case 49:
        return filter(49, "grid")
            .number({"amplitude"}, 1, 0, 3)
            .text({"mode"}, "", kWordKind)
            .take();
    case 50:
        return filter(50, "waterRipple").text({"patternPath"}, "", kFileKind).take();
    case 51:
        return filter(51, "broken").text({"cgeFile"}, "", kFileKind).take();
    case 55:
        return filter(55, "glitter")
            .text({"sourceFile"}, "", kFileKind)
            .number({"quantity", "glitterSize"}, 0.5, 0, 1)
            .take();
    case 56:
        // The flags are split over two calls because the first two start off and
        // featherCompensation starts on.
        return filter(56, "maskGenerator")
            .text({"region"})
            .number({"featherWidth"}, 0, 0, 1000)
            .flag({"keepRGB", "inverseRegion"}, false)
            .text({"coordinateSystem"})
            .flag({"featherCompensation"}, true)
            .take();
    case 57:
        // All six shifts default to 0, so the channels stay aligned until one is set.
        return filter(57, "chromaticAberration")
            .number({"RshiftX", "RshiftY", "GshiftX", "GshiftY", "BshiftX", "BshiftY"}, 0, -1, 1)
            .text({"blendingmode", "variationMode"})
            .text({"wrapMode"}, "clamp")
            .number({"blurRadius"}, 0, 0, 100)
            .flag({"grayscale"}, false)
            .take();
    case 58:
        return filter(58, "mosaic").number({"unitSize"}, 0.05, 0, 1).take();
    case 59:
        return filter(59, "flyingDot")
            .number({"progress"}, 0, 0, 1)
            .number({"dotAlpha"}, 1, 0, 1)
            .take();
    case 60:
        // texScale has a lower limit of 0.001, so it cannot reach zero, and its default is 0.01
        // where the other texture filters use 1.
        return filter(60, "pointNet")
            .text({"texFilePath"}, "", kFileKind)
            .number({"texScale"}, 0.01, 0.001, 1000)
            .number({"intensity"}, 1, 0, 1)
            .take();
    case 61:
        return filter(61, "segmentation")
            .text({"segmentType"}, "background")
            .flag({"inverseSegment", "outputMask"}, false)
            .take();
    case 62:
        // This width goes up to 1000 and starts at 5, unlike the width of "edge", which stops at
        // 10.
        return filter(62, "segmentationEdge")
            .number({"width"}, 5, 0, 1000)
            .color("color", 1, 1, 1, 1)
            .take();
    case 63:
        return filter(63, "particleBlur")
            .number({"radius"}, 50, 0, 100)
            .number({"angle"}, 45, 0, 360)
            .take();
    case 64:
        // Counts are defined as floating-point numbers like the rest, for want of an integer kind
        // in the builder. At least 2 and at most 22 frames are allowed. The two arrays are plain
        // strings that start empty.
        return filter(64, "videoEcho")
            .number({"frameCount"}, 15, 2, 22)
            .number({"frameInterval"}, 1, 1, 5)
            .text({"opacityArray", "colorArray"})
            .take();
    case 65:
        // Both counts start at 1, their lower limit, so neither can be zero.
        return filter(65, "multiShots")
            .number({"horizontalShotCount", "verticalShotCount"}, 1, 1, 3)
            .take();
    case 66:
        return filter(66, "noiseWave")
            .number({"waveLength"}, 0.05, 0, 0.5)
            .number({"waveAmplify"}, 0.01, 0, 0.1)
            .number({"noiseMagnitude"}, 0.01, 0, 0.5)
            .number({"waveFrequency"}, 1, 0, 50)
            .take();
    // Reached for kinds 52 to 54, for negative ones and for those above 66, as the caller has
    // already handled the kinds missing from this switch.
    default:
        return nullptr;
    }
}

} // namespace

// Allocates a new description on each call and passes it to the caller, or gives null for a kind
// without a type. Kinds 52 to 54 give null although 55 to 66 exist, so a loop over the kinds must
// skip null and not stop at it.
SEkStoryboardEffectDesc* EkDefineBuiltinStoryboardEffects(int kind)
{
    switch (kind) {
    case 0:
        return alphaPattern();
    case 1:
        return transform();
    case 2:
        return camera();
    case 3:
        return layer();
    case 4:
        return pointLight();
    case 5:
        return directionalLight();
    case 6:
        return axis();
    case 7:
        // A plane has no parameters, so the type is taken straight from the constructor.
        return CTypeBuilder(7, SEkStoryboardEffectDesc::LayerGeometry3D, "plane").take();
    case 8:
        return CTypeBuilder(8, SEkStoryboardEffectDesc::LayerGeometry3D, "cube")
            .number({"width", "height", "depth"}, 100, 0, kPosition)
            .text({"fillMode"})
            .take();
    case 9:
        return CTypeBuilder(9, SEkStoryboardEffectDesc::LayerGeometry3D, "sphere")
            .number({"radius"}, 100, 0, kPosition)
            .take();
    case 10:
        return bilinearSurface();
    case 11:
        return bicubicSurface();
    case 12:
        return CTypeBuilder(12, SEkStoryboardEffectDesc::LayerGeometry3D, "geometryLoader")
            .text({"modelFile"}, "", kFileKind)
            .text({"reflectivity", "animationWrapMode"})
            .take();
    case 14:
        return basicColorCorrection();
    case 21:
        return colorRemap();
    case 23:
        return hueColorCorrection();
    case 36:
        return shape();
    default:
        // Filters without a function of their own are built there, and its null for an unknown
        // kind is passed on as it is. A new kind needs a case in one of the two switches.
        return otherFilter(kind);
    }
}
