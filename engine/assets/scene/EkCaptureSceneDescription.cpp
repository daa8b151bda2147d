/*
 * Reads one scene JSON file into plain filter, clip and face-effect records, then builds effect
 * instances from those records on request. parse() has to run first: it sets the package directory
 * that each file name is resolved against and fills the track lists. The create methods only read
 * these lists, so they can be called repeatedly, each call appending new instances to the caller's
 * list. List order is kept throughout, from JSON array to record to instance.
 */
#include "engine/assets/scene/EkCaptureSceneDescription.h"

#include "engine/assets/EkAspectRatioVariants.h"
#include "engine/assets/EkPackageFilePath.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

namespace {

CEkJsonValue member(const CEkJsonObject& object, const char* key)
{
    return object.value(CEkLatin1String(key));
}

// Switch and ratio keys of the warps, in the order of SEkSceneArSettings::Warp.
const char* const kWarpKeys[][2] = {
    {"hasEyeEnlarge", "eyeEnlargeRatio"},       {"hasShrinkFace", "shrinkFaceRatio"},
    {"hasForeheadWarp", "foreheadWarpRatio"},   {"hasHairlineWarp", "hairlineWarpRatio"},
    {"hasMalarWarp", "malarWarpRatio"},         {"hasJawWarp", "jawWarpRatio"},
    {"hasChinWarp", "chinWarpRatio"},           {"hasEyebrowWarp", "eyebrowWarpRatio"},
    {"hasEyeDistanceWarp", "eyeDistanceWarpRatio"},
    {"hasNoseLengthWarp", "noseLengthWarpRatio"}, {"hasNoseWidthWarp", "noseWidthWarpRatio"},
    {"hasMouthWidthWarp", "mouthWidthWarpRatio"},
};
// Row n of the table supplies warp n, so a new enum value needs a row at the same position. This
// check catches a missing row but not two rows swapped.
static_assert(sizeof kWarpKeys / sizeof kWarpKeys[0] == SEkSceneArSettings::WarpCount,
              "one key pair per warp");

} // namespace

// The capture, background and foreground members are written only when their section is present
// and not empty, so call this on a fresh object. Success means the file was opened, not that it
// held any content.
bool CEkCaptureSceneDescription::parse(const CEkString& folder, uint32_t aspectFlag)
{
    // Must be set before anything is read, since absolute() resolves the names found in the file
    // against it.
    m_directory = folder + CEkLatin1String("/");
    const CEkString path = CEkString("%1/scene%2.json").arg(folder).arg(EkAspectRatioSuffix(aspectFlag));
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical() << "Failed to open desc file " << path;
        return false;
    }
    const CEkJsonObject root = CEkJsonDocument::fromJson(file.readAll()).object();
    file.close();

    const CEkJsonObject capture = member(root, "captureTrack").toObject();
    if (!capture.isEmpty()) {
        m_captureTrackFilters = readFilters(member(capture, "filters").toArray());
        const CEkJsonObject ar = member(capture, "ar").toObject();
        if (!ar.isEmpty())
            readArSettings(ar);
    }
    const CEkJsonObject background = member(root, "backgroundTrack").toObject();
    if (!background.isEmpty()) {
        // With false, an "alpha" entry on a background clip is ignored; the foreground call below
        // passes true.
        m_backgroundClips = readClips(member(background, "clips").toArray(), false);
        m_backgroundTrackFilters = readFilters(member(background, "trackFilters").toArray());
    }
    const CEkJsonObject foreground = member(root, "foregroundTrack").toObject();
    if (!foreground.isEmpty()) {
        m_foregroundClips = readClips(member(foreground, "clips").toArray(), true);
        m_foregroundTrackFilters = readFilters(member(foreground, "trackFilters").toArray());
    }
    // These filters sit directly at the root rather than inside a track object, so they are
    // assigned without an emptiness test.
    m_timelineFilters = readFilters(member(root, "timelineFilters").toArray());
    return true;
}

// An empty result means the name leads out of the package, so callers must test for it before they
// use the path.
CEkString CEkCaptureSceneDescription::absolute(const CEkString& relative) const
{
    return EkPackageFilePath(m_directory, relative);
}

// Entries without a usable description file are left out and the rest keep their order, which
// later becomes the order of the effect instances.
std::vector<SEkSceneFilter> CEkCaptureSceneDescription::readFilters(const CEkJsonArray& array) const
{
    std::vector<SEkSceneFilter> filters;
    for (int i = 0; i < array.size(); ++i) {
        const CEkJsonObject object = array.at(i).toObject();
        const CEkString descFile = member(object, "descFile").toString();
        if (descFile.isEmpty())
            continue;
        SEkSceneFilter filter;
        filter.descFile = absolute(descFile);
        if (filter.descFile.isEmpty())
            continue;
        // The background switch is read only for 2D filters, so a 3D filter keeps false whatever
        // the file says.
        filter.is3D = member(object, "is3D").toBool();
        if (!filter.is3D)
            filter.noBackground = member(object, "noBackground").toBool();
        // Likewise, retriggering is read only for dynamic filters and stays false for the others.
        filter.isDynamic = member(object, "isDynamic").toBool();
        if (filter.isDynamic)
            filter.isRetriggerable = member(object, "isRetriggerable").toBool();
        filters.push_back(filter);
    }
    return filters;
}

// Dropped clips close the gap: if the second of three entries has no usable file, the third
// becomes index 1. Indices given to the clip effect methods count these kept clips, not the JSON
// entries.
std::vector<SEkSceneClip> CEkCaptureSceneDescription::readClips(const CEkJsonArray& array,
                                                                bool withAlpha) const
{
    std::vector<SEkSceneClip> clips;
    for (int i = 0; i < array.size(); ++i) {
        const CEkJsonObject object = array.at(i).toObject();
        const CEkString file = member(object, "file").toString();
        if (file.isEmpty())
            continue;
        SEkSceneClip clip;
        clip.file = absolute(file);
        if (clip.file.isEmpty())
            continue;
        // A mask path leading out of the package leaves alpha empty but keeps the clip, which then
        // gets no alpha effect.
        if (withAlpha) {
            const CEkString alpha = member(object, "alpha").toString();
            if (!alpha.isEmpty())
                clip.alpha = absolute(alpha);
        }
        clip.filters = readFilters(member(object, "clipFilters").toArray());
        clips.push_back(std::move(clip));
    }
    return clips;
}

// Each "has" flag ends up true only together with a usable description path, so readers can rely
// on the flag alone. The foreground has no flag; there an empty path means none.
void CEkCaptureSceneDescription::readArSettings(const CEkJsonObject& ar)
{
    SEkSceneArSettings& s = m_arSettings;
    if (ar.contains(CEkLatin1String("faceMask"))) {
        const CEkJsonObject mask = member(ar, "faceMask").toObject();
        const char* const axes[] = {"X", "Y", "Z"};
        for (int axis = 0; axis < 3; ++axis) {
            // Joins point and axis into one key: "leftEyeCenter" with axis 0 reads
            // "leftEyeCenterX" into leftEyeCenter[0]. An absent coordinate becomes 0.
            const auto coordinate = [&](const char* point) {
                return float(member(mask, (std::string(point) + axes[axis]).c_str()).toDouble(0));
            };
            s.leftEyeCenter[axis] = coordinate("leftEyeCenter");
            s.rightEyeCenter[axis] = coordinate("rightEyeCenter");
            s.noseBottomCenter[axis] = coordinate("noseBottomCenter");
        }
        // The eye and nose points are stored even when this file is missing, but the mask then
        // stays off.
        const CEkString descFile = member(mask, "descFile").toString();
        if (!descFile.isEmpty()) {
            s.faceMaskDescFile = absolute(descFile);
            s.hasFaceMask = !s.faceMaskDescFile.isEmpty();
        }
    }
    // The switch is only a request: true with no distortionDescFile, or with one outside the
    // package, ends as false.
    s.hasDistortion = member(ar, "hasDistortion").toBool();
    if (s.hasDistortion) {
        const CEkString descFile = member(ar, "distortionDescFile").toString();
        s.distortionDescFile = descFile.isEmpty() ? CEkString() : absolute(descFile);
        s.hasDistortion = !s.distortionDescFile.isEmpty();
    }
    // For warp 1 this reads "hasShrinkFace" and "shrinkFaceRatio" into warps[ShrinkFace]. An
    // enabled warp without a ratio gets 1, and the ratio of a disabled warp is not read.
    for (int warp = 0; warp < SEkSceneArSettings::WarpCount; ++warp) {
        s.warps[warp].enabled = member(ar, kWarpKeys[warp][0]).toBool();
        if (s.warps[warp].enabled)
            s.warps[warp].ratio = float(member(ar, kWarpKeys[warp][1]).toDouble(1));
    }
    s.foregroundDescFile.clear();
    const CEkString foreground = member(ar, "foregroundDescfile").toString();
    if (!foreground.isEmpty())
        s.foregroundDescFile = absolute(foreground);
}

// Stops at the first instance the registry cannot create; those appended before it stay in the
// list, so the list can end up shorter than the filters. The registry and the list must not be
// null.
void CEkCaptureSceneDescription::createFilterEffects(IEkProjectContext* registry,
                                                     const std::vector<SEkSceneFilter>& filters,
                                                     CEkAppFxInstanceList* instances)
{
    for (const SEkSceneFilter& filter : filters) {
        CEkAppFxInstance* instance = registry->createVideoAppFxInstance(
            CEkLatin1String(filter.is3D ? "Storyboard 3D" : "Storyboard"));
        if (!instance)
            return;
        // Tested again although readFilters leaves the flag false for 3D, because this method is
        // public and accepts filters from any source.
        if (!filter.is3D && filter.noBackground)
            instance->setBooleanVal("No Background", true);
        instance->setStringVal("Description File", filter.descFile);
        instances->push_back(instance);
    }
}

// Shared by both clip tracks. The alpha effect goes in before the clip's own filters, and if it
// cannot be created the filters are not created either.
void CEkCaptureSceneDescription::createClipEffects(IEkProjectContext* registry,
                                                   const std::vector<SEkSceneClip>& clips,
                                                   int index, CEkAppFxInstanceList* out)
{
    // Negative values are ruled out first, so the cast to size_t compares a true position.
    if (index < 0 || size_t(index) >= clips.size())
        return;
    const SEkSceneClip& clip = clips[size_t(index)];
    // Background clips are read without alpha, so for them this step is passed over.
    if (!clip.alpha.isEmpty()) {
        CEkAppFxInstance* alpha = registry->createVideoAppFxInstance(CEkLatin1String("Set Alpha"));
        if (!alpha)
            return;
        alpha->setStringVal("Alpha File", clip.alpha);
        out->push_back(alpha);
    }
    createFilterEffects(registry, clip.filters, out);
}

void CEkCaptureSceneDescription::createCaptureTrackEffects(IEkProjectContext* registry,
                                                           CEkAppFxInstanceList* out) const
{
    createFilterEffects(registry, m_captureTrackFilters, out);
}

void CEkCaptureSceneDescription::createBackgroundTrackEffects(IEkProjectContext* registry,
                                                              CEkAppFxInstanceList* out) const
{
    createFilterEffects(registry, m_backgroundTrackFilters, out);
}

void CEkCaptureSceneDescription::createForegroundTrackEffects(IEkProjectContext* registry,
                                                              CEkAppFxInstanceList* out) const
{
    createFilterEffects(registry, m_foregroundTrackFilters, out);
}

void CEkCaptureSceneDescription::createTimelineFilterEffects(IEkProjectContext* registry,
                                                             CEkAppFxInstanceList* out) const
{
    createFilterEffects(registry, m_timelineFilters, out);
}

// The index counts the clips kept by readClips, in file order.
void CEkCaptureSceneDescription::createBackgroundClipEffects(IEkProjectContext* registry,
                                                             int index,
                                                             CEkAppFxInstanceList* out) const
{
    createClipEffects(registry, m_backgroundClips, index, out);
}

void CEkCaptureSceneDescription::createForegroundClipEffects(IEkProjectContext* registry,
                                                             int index,
                                                             CEkAppFxInstanceList* out) const
{
    createClipEffects(registry, m_foregroundClips, index, out);
}
