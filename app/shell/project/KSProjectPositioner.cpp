// The clip positioner in the project file: the placement of the clip's
// picture, its background, the image motion of stills and the blending.
#include "app/shell/project/KSProjectPositioner.h"

#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <iterator>

namespace {

// The blending modes by index.
const char* const kBlendingModes[] = {
    "normal",     "multiply",   "subtract",    "screen",  "add",        "exclusion", "darken",
    "burn",       "linearBurn", "lighten",     "dodge",   "overlay",    "softLight", "hardLight",
    "vividLight", "pinLight",   "linearLight", "hardMix", "difference",
};
// The count bounds both the search by name in blendingModeOf and the index check in
// KSWritePositioner. A name's position is the clip's blending mode number, so reordering the table
// would change the meaning of the numbers.
constexpr int kBlendingModeCount = int(std::size(kBlendingModes));

// The background modes by the positioner's menu index.
const char* const kBackgroundModes[] = {"color", "blur", "image"};
// A name's position is also the number held in the "Background Mode" parameter, so the branches
// for 0 (color), 1 (blur) and 2 (image) depend on this order.
constexpr int kBackgroundModeCount = int(std::size(kBackgroundModes));

enum EKSImageMotionMode { ZoomIn = 0, ZoomOut = 1, RegionOfInterest = 2 };

// Attribute to float parameter, in the order the reader applies them.
const std::pair<const char*, const char*> kPlacement[] = {
    {"pan", "Pan Value"},     {"scan", "Scan Value"},  {"scaleX", "Scale X"},
    {"scaleY", "Scale Y"},    {"tx", "Trans X"},       {"ty", "Trans Y"},
    {"rotation", "Rotation"}, {"anchorX", "Anchor X"}, {"anchorY", "Anchor Y"},
};

// Package attribute to parameter: the ids, then the effect times.
const std::pair<const char*, const char*> kPackageIds[] = {
    {"packageId", "Package Id"},
    {"postPackageId", "Post Package Id"},
    {"package2Id", "Package2 Id"},
    {"postPackage2Id", "Post Package2 Id"},
};
// Laid out like the ids, two entries per package: readPackages finds both with package * 2 + slot.
// For the second package's out time, 1 * 2 + 1 gives entry 3, "package2EffectOut".
const std::pair<const char*, const char*> kPackageTimes[] = {
    {"packageEffectIn", "Package Effect In"},
    {"packageEffectOut", "Package Effect Out"},
    {"package2EffectIn", "Package2 Effect In"},
    {"package2EffectOut", "Package2 Effect Out"},
};

QString regionText(const SEkRect& region)
{
    return QStringList{KSProjectReal(region.left), KSProjectReal(region.top),
                       KSProjectReal(region.right), KSProjectReal(region.bottom)}
        .join(QLatin1Char(','));
}

bool readRegion(const QStringRef& text, SEkRect* region)
{
    // An absent attribute arrives as empty text and splits into one part, so it fails the test for
    // four just as "0,0,1" does with three. The caller's rectangle is then left untouched.
    const QVector<QStringRef> parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    *region = {float(KSProjectDouble(parts[0])), float(KSProjectDouble(parts[1])),
               float(KSProjectDouble(parts[2])), float(KSProjectDouble(parts[3]))};
    return true;
}

const char* motionModeName(int32_t mode)
{
    // A mode outside the three values is written as "zoomIn".
    return mode == ZoomOut ? "zoomOut" : mode == RegionOfInterest ? "ROI" : "zoomIn";
}

int32_t motionModeOf(const QStringRef& text)
{
    // Any text other than the two zoom names, "ROI" among them, reads as RegionOfInterest. The
    // comparison is case-sensitive.
    if (text == QLatin1String("zoomIn"))
        return ZoomIn;
    return text == QLatin1String("zoomOut") ? ZoomOut : RegionOfInterest;
}

int32_t blendingModeOf(const QStringRef& text)
{
    // The match is exact, including case: "screen" gives 3, while "Screen" runs through the table
    // and falls to the 0 below, which is "normal".
    for (int i = 0; i < kBlendingModeCount; ++i)
        if (text == QLatin1String(kBlendingModes[i]))
            return i;
    return 0;
}

void writeBackground(QXmlStreamWriter& writer, const CEkAppFxInstance* positioner)
{
    // The mode is checked before it serves as an index into kBackgroundModes. A value outside 0 to
    // 2 leaves the element without any background attribute.
    const int32_t mode = positioner->getIntVal("Background Mode");
    if (mode < 0 || mode >= kBackgroundModeCount)
        return;
    writer.writeAttribute(QStringLiteral("bgMode"), QLatin1String(kBackgroundModes[mode]));
    if (mode == 0) {
        writer.writeAttribute(QStringLiteral("bgColor"),
                              KSProjectColor(positioner->getColorVal("Background Color")));
    }
    else if (mode == 1) {
        KSWriteReal(writer, "bgBlurRadius", positioner->getFloatVal("Background Blur Radius"));
    }
    else {
        const QString image = positioner->getStringVal("Background Image").toQString();
        // bgMode is already written at this point, so an image background without a picture still
        // saves as "image", but without name and pan.
        if (image.isEmpty())
            return;
        KSWriteText(writer, "bgImageName", QFileInfo(image).fileName());
        KSWriteReal(writer, "bgImagePan", positioner->getFloatVal("Background Image Pan"));
    }
}

void writeImageMotion(QXmlStreamWriter& writer, CEkProjVideoClip* clip)
{
    SEkRect start, end;
    clip->getImageMotionROI(&start, &end);
    writer.writeAttribute(QStringLiteral("startROI"), regionText(start));
    writer.writeAttribute(QStringLiteral("endROI"), regionText(end));
    KSWriteBool(writer, "motionAnimationEnabled", clip->getImageMotionAnimationEnabled());
    writer.writeAttribute(QStringLiteral("motionMode"),
                          QLatin1String(motionModeName(clip->getImageMotionMode())));
}

// Only the file name counts: the pictures live beside the program, and a
// path saved elsewhere, or one that climbs out, must not lead out of their
// folder.
void setBackgroundImage(CKSFilter* positioner, const QString& saved)
{
    // fileName() keeps what follows the last slash: "/old/place/sky.png" becomes "sky.png" in the
    // clipbackground folder next to the executable. readPositioner calls this again after the
    // parameter block.
    positioner->setStringVal("Background Image", QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/clipbackground/") +
                                                     QFileInfo(saved).fileName());
}

void readBackground(const QXmlStreamAttributes& attributes, CKSFilter* positioner)
{
    if (attributes.hasAttribute("bgMode")) {
        const QStringRef mode = attributes.value("bgMode");
        for (int i = 0; i < kBackgroundModeCount; ++i) {
            if (mode != QLatin1String(kBackgroundModes[i]))
                continue;
            positioner->setMenuVal("Background Mode", i);
            SEkColor color;
            // The color is looked at only for entry 0 and stored only when KSProjectReadColor
            // accepts the text; otherwise the mode changes and the color stays.
            if (i == 0 && KSProjectReadColor(attributes.value("bgColor"), &color))
                positioner->setColorVal("Background Color", color);
        }
    }
    // The attributes from here on are applied whatever bgMode says; an absent one leaves its
    // parameter alone.
    if (attributes.hasAttribute("bgBlurRadius"))
        positioner->setFloatVal("Background Blur Radius",
                                KSProjectDouble(attributes.value("bgBlurRadius")));
    if (attributes.hasAttribute("bgImageName"))
        setBackgroundImage(positioner, attributes.value("bgImageName").toString());
    if (attributes.hasAttribute("bgImagePan"))
        positioner->setFloatVal("Background Image Pan",
                                KSProjectDouble(attributes.value("bgImagePan")));
}

// A pair of regions of another form leaves the clip's regions as they are.
void readImageMotion(const QXmlStreamAttributes& attributes, CKSVideoClip* clip)
{
    SEkRect start, end;
    // Both texts must split into four parts before the clip is touched, so a new start region is
    // never paired with an old end region.
    if (readRegion(attributes.value("startROI"), &start) &&
        readRegion(attributes.value("endROI"), &end))
        clip->setImageMotionROI(start, end);
    if (attributes.hasAttribute("motionAnimationEnabled"))
        clip->setImageMotionAnimationEnabled(
            CKSEngineManager::readBoolText(attributes.value("motionAnimationEnabled")));
    if (attributes.hasAttribute("motionMode"))
        clip->setImageMotionMode(motionModeOf(attributes.value("motionMode")));
}

void readPackages(const QXmlStreamAttributes& attributes, CKSFilter* positioner)
{
    // The reader's order: each package's two ids, then its effect times.
    for (int package = 0; package < 2; ++package) {
        for (int slot = 0; slot < 2; ++slot) {
            const auto& [attribute, parameter] = kPackageIds[package * 2 + slot];
            if (attributes.hasAttribute(QLatin1String(attribute)))
                positioner->setStringVal(parameter,
                                         attributes.value(QLatin1String(attribute)).toString());
        }
        for (int slot = 0; slot < 2; ++slot) {
            const auto& [attribute, parameter] = kPackageTimes[package * 2 + slot];
            if (attributes.hasAttribute(QLatin1String(attribute)))
                positioner->setFloatVal(
                    parameter, KSProjectDouble(attributes.value(QLatin1String(attribute))));
        }
    }
}

} // namespace

void KSWritePositioner(QXmlStreamWriter& writer, CEkProjVideoClip* clip)
{
    // These exits come before writeStartElement, so a clip without a usable positioner leaves no
    // empty element behind. That matters because readPositioner turns the positioner on as soon as
    // it is called.
    if (!clip->isPositionerFxEnabled())
        return;
    CEkProjVideoFx* fx = clip->getPositionerFx();
    CEkAppFxInstance* positioner = fx ? fx->getInstance() : nullptr;
    if (!positioner)
        return;
    // One non-empty package id is enough to make the positioner "advanced". This is settled before
    // the element opens because it picks the type attribute and later decides whether effect times
    // and the parameter block are written.
    bool advanced = false;
    for (const auto& package : kPackageIds)
        advanced = advanced || !positioner->getStringVal(package.second).isEmpty();

    writer.writeStartElement(QStringLiteral("positioner"));
    writer.writeAttribute(QStringLiteral("type"),
                          advanced ? QStringLiteral("advanced") : QStringLiteral("basic"));
    for (const auto& [attribute, parameter] : kPackageIds) {
        const QString id = positioner->getStringVal(parameter).toQString();
        if (!id.isEmpty())
            KSWriteText(writer, attribute, id);
    }
    if (advanced)
        for (const auto& [attribute, parameter] : kPackageTimes)
            KSWriteReal(writer, attribute, positioner->getFloatVal(parameter));
    // Pan and scan mean something only in the first fill mode; opacity
    // stands between the rotation and the anchor.
    const bool panAndScan = positioner->getIntVal("Fill Mode") == 0;
    // Half-open ranges into kPlacement: 0 to 2 is pan and scan, 2 to 7 runs from scaleX to
    // rotation, 7 to 9 is the anchor. Inserting an entry in that table means adjusting the calls
    // below.
    const auto writePlacement = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            KSWriteReal(writer, kPlacement[i].first, positioner->getFloatVal(kPlacement[i].second));
    };
    if (panAndScan)
        writePlacement(0, 2);
    writePlacement(2, 7);
    KSWriteReal(writer, "opacity", positioner->getFloatVal("Opacity"));
    writePlacement(7, 9);
    writeBackground(writer, positioner);
    if (clip->isImage())
        writeImageMotion(writer, clip);
    // An index outside the table is saved as entry 0, "normal", instead of reading past the array.
    const int32_t blending = clip->getBlendingMode();
    writer.writeAttribute(
        QStringLiteral("blendingMode"),
        QLatin1String(
            kBlendingModes[blending >= 0 && blending < kBlendingModeCount ? blending : 0]));
    KSWriteBool(writer, "rawVideoFx", clip->isRawFilterEnabled());
    // QXmlStreamWriter accepts attributes only directly after the start tag, so the child
    // elements, parameter block and attachments, must come after the last attribute.
    if (advanced)
        CKSEngineManager::writeFxParams(writer, positioner, false);
    CKSEngineManager::writeAttachments(writer, fx);
    writer.writeEndElement();
}

void CKSEngineManager::readPositioner(QXmlStreamReader& reader, CKSVideoClip* clip)
{
    // The writer emits this element just for an enabled positioner, so its presence alone switches
    // the positioner on; no attribute says so.
    clip->setPositionerEnabled(true);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    if (!positioner) {
        // Skipping moves the reader to this element's end tag, so the calling walk can go on with
        // the next sibling.
        reader.skipCurrentElement();
        return;
    }
    // A copy, taken while the reader stands on the start tag: the reader no longer offers these
    // attributes once the walk below moves on.
    const QXmlStreamAttributes attributes = reader.attributes();
    // An absent attribute keeps the parameter's current value, which is the normal case for pan
    // and scan when the clip was saved in another fill mode.
    for (const auto& [attribute, parameter] : kPlacement)
        if (attributes.hasAttribute(QLatin1String(attribute)))
            positioner->setFloatVal(parameter,
                                    KSProjectDouble(attributes.value(QLatin1String(attribute))));
    readBackground(attributes, positioner);
    readImageMotion(attributes, clip);
    if (attributes.hasAttribute("blendingMode"))
        clip->setBlendingMode(blendingModeOf(attributes.value("blendingMode")));
    if (attributes.hasAttribute("opacity"))
        positioner->setFloatVal("Opacity", KSProjectDouble(attributes.value("opacity")));
    if (attributes.hasAttribute("rawVideoFx"))
        clip->setRawVideoFxEnabled(readBoolText(attributes.value("rawVideoFx")));
    readPackages(attributes, positioner);
    KSReadUntilEndOf(reader, QLatin1String("positioner"), [&] {
        if (reader.name() == QLatin1String("fxParams"))
            readFxParams(reader, positioner);
        else if (reader.name() == QLatin1String("attachments"))
            readAttachments(reader, positioner->engineFx());
    });
    // The parameter block of an advanced positioner holds the picture's
    // full path as it was where the file was saved: the same folder rule.
    const QString image =
        positioner->fxInstance()
            ? positioner->fxInstance()->getStringVal("Background Image").toQString()
            : QString();
    // Without a picture the parameter stays empty instead of being set to the bare folder path.
    if (!image.isEmpty())
        setBackgroundImage(positioner, image);
}
