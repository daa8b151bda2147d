// Face records of a tracker: rectangles in frame pixels, landmarks, pose and
// score built from face boxes in detector input pixels, and the eye snap.
#include "engine/face/tracker/EkFaceContextImpl.h"

#include "engine/face/tracker/EkFaceContextImplWorker.h"
#include "engine/face/tracker/EkFaceEyeSnap.h"
#include "engine/face/tracker/EkFaceLandmarkMapping.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include <cmath>

namespace {

constexpr float kStableMargin = 0.15f;
constexpr float kLandmarkCropGrowth = 0.05f;
constexpr float kSquareCropMargin = 0.15f;

// Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
SEkFaceIntBox rounded(const SEkFaceBox& box)
{
    return {int32_t(std::lround(box.left)), int32_t(std::lround(box.top)),
            int32_t(std::lround(box.right)), int32_t(std::lround(box.bottom))};
}

// Cuts towards zero: 10.9 becomes 10 and -0.9 becomes 0, so an edge can differ by one pixel from
// what rounded gives.
SEkFaceIntBox truncated(const SEkFaceBox& box)
{
    return {int32_t(box.left), int32_t(box.top), int32_t(box.right), int32_t(box.bottom)};
}

// Touching edges count as inside, so a box lies inside itself.
bool contextInside(const SEkFaceBox& inner, const SEkFaceBox& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A box grown (positive) or shrunk (negative) on each side by a share of its
// whole-pixel size.
SEkFaceBox grown(const SEkFaceBox& box, float share)
{
    // Edges are inclusive, hence the + 1: a box from 10 to 109 is 100 wide and, with a share of
    // 0.15, grows by 15 on each side to -5 and 124.
    const float dx = share * (box.right - box.left + 1);
    const float dy = share * (box.bottom - box.top + 1);
    return {box.left - dx, box.top - dy, box.right + dx, box.bottom + dy};
}

} // namespace

// Takes detector input pixels to pixels of the upright frame. The axes have separate scales
// because stretched input need not keep the frame's proportions; turning the box into the frame as
// delivered is left to EkFaceBoxToFrame.
SEkFaceBox CEkFaceContextImpl::scaled(const SEkFaceBox& box) const
{
    return {box.left * m_horizontalScale, box.top * m_verticalScale, box.right * m_horizontalScale,
            box.bottom * m_verticalScale};
}

// With letterbox input the picture fills only the content part of the canvas, so boxes are
// normalised against that part and not against the whole detector input.
int32_t CEkFaceContextImpl::contentWidth() const
{
    return m_package.letterboxInput ? m_letterbox.contentWidth() : m_detectorWidth;
}

int32_t CEkFaceContextImpl::contentHeight() const
{
    return m_package.letterboxInput ? m_letterbox.contentHeight() : m_detectorHeight;
}

// A quarter turn swaps the sides: a 1920 x 1080 frame with rotation 90 is 1080 wide when upright.
int32_t CEkFaceContextImpl::uprightWidth() const
{
    return m_frame.rotation == 90 || m_frame.rotation == 270 ? m_frame.height : m_frame.width;
}

int32_t CEkFaceContextImpl::uprightHeight() const
{
    return m_frame.rotation == 90 || m_frame.rotation == 270 ? m_frame.width : m_frame.height;
}

// True from version 1.2.0 on, and for the Points240 scheme whatever the version.
bool CEkFaceContextImpl::landmarkCropGrows() const
{
    return !(m_package.version < EkFaceModelVersion{1, 2, 0}) ||
           m_package.scheme == EkFaceLandmarkScheme::Points240;
}

int32_t CEkFaceContextImpl::buildVideoRecords(std::vector<XSFaceInfo>* faces)
{
    // Copied into a member so that steady frames reuse its nodes.
    std::map<uint64_t, SEkFaceBox>& published = m_recordBoxes;
    {
        // The lock covers only the copy; the landmark runs below work on m_recordBoxes and do not
        // keep others from m_stateMutex.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        published = m_worker->publishedBoxes;
    }
    // The list should come in empty: records are appended, but the mapping and the eye snap below
    // run over the whole list and would treat older records a second time.
    faces->reserve(published.size());
    for (const auto& [id, box] : published) {
        XSFaceInfo record;
        bool usable = true;
        // An error ends the frame with the records so far still in the list and their landmarks
        // not yet mapped to the frame.
        const int32_t code = buildRecord(box, id, true, &record, &usable);
        if (code != 0)
            return code;
        // A face whose crop cannot be used is left out; the others stay.
        if (usable)
            faces->push_back(record);
    }
    // Comes before the eye snap, which therefore works on landmarks in frame pixels.
    mapLandmarksToFrame(faces);
    // Keeps the per-face maps from growing with each new id. The published ids decide, not the
    // finished records, so a face left out for an unusable crop keeps its entries for the next
    // frame.
    auto forgetUnpublished = [&published](auto& byId) {
        for (auto it = byId.begin(); it != byId.end();)
            it = published.count(it->first) ? std::next(it) : byId.erase(it);
    };
    forgetUnpublished(m_stableBoxes);
    forgetUnpublished(m_lastCropBoxes);
    for (XSFaceInfo& face : *faces)
        EkFaceSnapClosedEyes(face, m_parameters.eyeClosedRatio, m_parameters.eyeSnapLow,
                             m_parameters.eyeSnapHigh);
    return 0;
}

int32_t CEkFaceContextImpl::buildRecord(const SEkFaceBox& box, uint64_t id, bool video,
                                        XSFaceInfo* record, bool* usable)
{
    const SEkFaceBox normalised = EkFaceNormaliseBox(box, contentWidth(), contentHeight());
    *record = XSFaceInfo();
    record->id = int64_t(id);
    // A box passes from detector input to upright frame to delivered frame, and only then is it
    // rounded. The rectangle has to be stored before the call below, as both builders read it back
    // from the record.
    const SEkFaceIntBox rectangle = rounded(EkFaceBoxToFrame(scaled(normalised), m_frame));
    record->left = rectangle.left;
    record->top = rectangle.top;
    record->right = rectangle.right;
    record->bottom = rectangle.bottom;
    *usable = true;
    return m_package.extendedLandmarks ? buildExtendedRecord(normalised, id, video, record, usable)
                                       : buildBasicRecord(normalised, id, video, record, usable);
}

int32_t CEkFaceContextImpl::buildBasicRecord(const SEkFaceBox& normalised, uint64_t id, bool video,
                                             XSFaceInfo* record, bool* usable)
{
    const SEkFaceIntBox rectangle{record->left, record->top, record->right, record->bottom};
    SEkFaceIntBox crop = rectangle;
    // A still image whose package does not grow the crop uses the face rectangle as it is.
    if (video || landmarkCropGrows()) {
        SEkFaceBox source = normalised;
        if (video) {
            // The crop stays put while the face moves inside its margins, so
            // the landmarks do not tremble with the box.
            const SEkFaceBox inner = EkFaceNormaliseBox(grown(normalised, -kStableMargin),
                                                        contentWidth(), contentHeight());
            const SEkFaceBox outer = EkFaceNormaliseBox(grown(normalised, kStableMargin),
                                                        contentWidth(), contentHeight());
            auto stored = m_stableBoxes.find(id);
            // The stored pair is the inner and outer box of the frame that last set it. A face
            // from 100 to 199 stores 115 to 184 and 85 to 214, if normalising changes neither. At
            // 105 to 204 it still covers the inner box and fits the outer one, so the crop stays
            // 85 to 214. At 120 to 219 it leaves the outer box, and at 110 to 180 it no longer
            // covers the inner one; both renew the pair.
            if (stored != m_stableBoxes.end() && contextInside(normalised, stored->second.second) &&
                contextInside(stored->second.first, normalised)) {
                source = stored->second.second;
            }
            else {
                // Both boxes are measured anew from the current face, not shifted from the old
                // ones, so no error builds up over time.
                m_stableBoxes[id] = {inner, outer};
                source = outer;
            }
        }
        // The growth is done in upright coordinates, which is why it gets the upright sizes, and
        // the result is turned into the frame afterwards. This path truncates while the other one
        // rounds.
        if (landmarkCropGrows())
            crop = truncated(EkFaceBoxToFrame(
                EkFaceExpandBox(uprightWidth(), uprightHeight(), scaled(source), kLandmarkCropGrowth),
                m_frame));
        else
            crop = rounded(EkFaceBoxToFrame(scaled(source), m_frame));
        // An unusable crop is reported through *usable with code 0, because a code other than 0
        // would end the whole frame in buildVideoRecords.
        if (video && !EkFaceIsUsableCrop(&crop, m_frame.width, m_frame.height)) {
            *usable = false;
            return 0;
        }
    }
    SEkFaceIntBox aligned;
    float factor = 1;
    if (!m_landmarkPreparer.prepareCrop(m_framePlanes, crop, m_frameFormat, m_frame.rotation,
                                        !m_greyMode, m_greyMode, &aligned, &factor))
        return 14;
    const CEkFaceImageBuffer& input =
        m_greyMode ? m_landmarkPreparer.greyCanvas() : m_landmarkPreparer.colourCanvas();
    // The origin comes from the aligned box that the preparer returns, not from the requested
    // crop; with the wrong corner all landmarks would be shifted by the difference.
    const SEkFaceIntBox upright = EkFaceBoxToUpright(aligned, m_frame);
    int32_t code = 0;
    if (m_landmarks->extraLandmarkCount() > 0) {
        code = m_landmarks->predictWithExtra(input.planes().planes[0], input.planes().lineSizes[0],
                                             upright.left, upright.top, factor, record->landmarks,
                                             record->extraLandmarks, input.format());
        // mapLandmarksToFrame turns the extra points only when this flag is set.
        record->hasExtraLandmarks = code == 0 ? 1 : 0;
    } else {
        code = m_landmarks->predict(input.planes().planes[0], input.planes().lineSizes[0],
                                    upright.left, upright.top, factor, record->landmarks,
                                    input.format());
    }
    if (code != 0)
        return code;
    poseOf(*m_landmarks, record);
    return 0;
}

int32_t CEkFaceContextImpl::buildExtendedRecord(const SEkFaceBox& normalised, uint64_t id,
                                                bool video, XSFaceInfo* record, bool* usable)
{
    // A local copy, so that the usability test cannot alter the rectangle already stored in the
    // record.
    SEkFaceIntBox rectangle{record->left, record->top, record->right, record->bottom};
    if (video && !EkFaceIsUsableCrop(&rectangle, m_frame.width, m_frame.height)) {
        *usable = false;
        return 0;
    }
    const auto previous = m_lastCropBoxes.find(id);
    // Still images neither read nor store earlier crops, so a face there does not depend on images
    // processed before it.
    const bool hasPrevious = video && previous != m_lastCropBoxes.end();
    SEkFaceIntBox square, clipped;
    EkFaceSquareCrop(uprightWidth(), uprightHeight(), scaled(normalised), kSquareCropMargin, hasPrevious,
                     hasPrevious ? previous->second : SEkFaceIntBox(), &square, &clipped);
    SEkFaceIntBox frameCrop = EkFaceAlignBoxInside(EkFaceBoxToFrame(clipped, m_frame));
    const SEkFaceIntBox alignedUpright = EkFaceBoxToUpright(frameCrop, m_frame);
    // Applies when the top left corner was not cut off. A square from 101 to 300 whose corner is
    // aligned to 100 becomes 100 to 299: the side stays 200 and the canvas offset below becomes 0.
    // If the corner was cut, the square stays: with a left edge of -30 and a crop starting at 0,
    // canvas.left is 30.
    if (square.left == clipped.left && square.top == clipped.top) {
        // Keep the side, start at the aligned corner.
        square = {alignedUpright.left, alignedUpright.top,
                  alignedUpright.left + (square.right - square.left),
                  alignedUpright.top + (square.bottom - square.top)};
    }
    EkNetworkCanvas canvas;
    canvas.width = square.right - square.left + 1;
    canvas.height = square.bottom - square.top + 1;
    canvas.left = alignedUpright.left - square.left;
    canvas.top = alignedUpright.top - square.top;
    // Tests the aligned crop that is really cut from the frame, for still images as well as video.
    if (!EkFaceIsUsableCrop(&frameCrop, m_frame.width, m_frame.height)) {
        *usable = false;
        return 0;
    }
    EkcImageView view;
    view.planes = EkFaceCropPlanes(m_framePlanes, frameCrop, m_frameFormat);
    view.format = m_frameFormat;
    view.width = frameCrop.right - frameCrop.left + 1;
    view.height = frameCrop.bottom - frameCrop.top + 1;
    EkcImageView outputs[2];
    EkNetworkPlacement placement;
    // The rotation is passed as a number of quarter turns, so 270 degrees becomes 3.
    if (!m_resizeHelper.convert(view, m_frame.rotation / 90, EkNetworkGrey, canvas, outputs,
                                &placement))
        return 14;
    if (!placement.valid) {
        *usable = false;
        return 0;
    }
    const EkcImageView& grey = outputs[1];
    // Canvas pixels per network input pixel: a canvas 224 wide for a network input 112 wide gives
    // 2. The width alone sets the factor for both axes.
    const float factor = float(canvas.width) / float(m_landmarkWidth);
    float confidence = 0;
    int32_t code = m_landmarks->predictCentred(grey.planes.planes[0], grey.planes.lineSizes[0],
                                               square.left, square.top, factor, record->landmarks,
                                               kEkFaceLandmarkValues, grey.format, &confidence);
    if (code != 0)
        return code;
    record->score = confidence;
    // The second network reads the same canvas with the same origin and factor. Its confidence is
    // dropped, so the record's score stays that of the main network.
    if (m_package.scheme == EkFaceLandmarkScheme::Points240 && m_extraLandmarks) {
        float ignored = 0;
        code = m_extraLandmarks->predictCentred(grey.planes.planes[0], grey.planes.lineSizes[0],
                                                square.left, square.top, factor,
                                                record->extraLandmarks, kEkFaceExtraLandmarkValues,
                                                grey.format, &ignored);
        if (code != 0)
            return code;
        record->hasExtraLandmarks = 1;
    }
    poseOf(*m_landmarks, record);
    // Stored only after the networks have succeeded, so a failed or unusable frame leaves the last
    // good square for the next one. It is kept in upright frame pixels, as EkFaceSquareCrop
    // expects its other boxes.
    if (video)
        m_lastCropBoxes[id] = square;
    return 0;
}

void CEkFaceContextImpl::poseOf(const CEkFaceLandmarkNet& network, XSFaceInfo* record) const
{
    // The angles are read from the network object and not passed in, so this has to follow that
    // network's run for the same face, before the next face is predicted. Without angles the pose
    // fields keep the values the record was created with.
    if (network.angleCount() <= 0)
        return;
    float angles[3];
    network.angles(&angles[0], &angles[1], &angles[2]);
    record->poseValid = 1;
    EkFacePoseFromNetworkAngles(angles, m_frame.rotation, record->poseAngles);
}

void CEkFaceContextImpl::mapLandmarksToFrame(std::vector<XSFaceInfo>* faces) const
{
    for (XSFaceInfo& face : *faces) {
        // The points are turned in place from upright to delivered frame coordinates, so each
        // record may pass through here only once.
        EkFacePointsToFrame(face.landmarks, 106, m_frame);
        if (face.hasExtraLandmarks)
            EkFacePointsToFrame(face.extraLandmarks, 134, m_frame);
    }
}
