// Full detections of a face tracker: the detector runs shared by the video
// worker and still pictures, and the still-picture detection itself.
#include "engine/face/tracker/EkFaceContextImpl.h"

#include "engine/face/tracker/EkFaceDetections.h"
#include "engine/face/tracker/EkFaceDetectorNet.h"
#include "engine/face/tracker/EkFaceIdentity.h"
#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkFaceLargeFace.h"
#include "engine/face/tracker/EkFaceTiling.h"

// Runs the detector on the input already prepared in the colour input planes, so that preparation
// and the working format must come first. Boxes come back in detector coordinates, not frame
// coordinates.
int32_t CEkFaceContextImpl::detect(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores)
{
    boxes->clear();
    scores->clear();
    return m_detector->detect(m_colourInputPlanes.planes[0], m_colourInputPlanes.lineSizes[0],
                              m_detectorWidth, m_detectorHeight, boxes, scores,
                              m_parameters.scoreThreshold, m_workingFormat);
}

// Runs the detector on a shrunken, padded copy of the same prepared input. The boxes are then
// scaled back, so they can be compared with those of detect. Status 14 means that the copy could
// not be made.
int32_t CEkFaceContextImpl::detectPadded(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores)
{
    boxes->clear();
    scores->clear();
    const SEkImagePlanes* canvas = m_shrinkPad.run(m_colourInputPlanes, m_workingFormat);
    if (!canvas)
        return 14;
    const int32_t code = m_detector->detect(canvas->planes[0], canvas->lineSizes[0], m_detectorWidth,
                                            m_detectorHeight, boxes, scores,
                                            m_parameters.scoreThreshold, m_workingFormat);
    if (code != 0)
        return code;
    EkFaceUnshrinkBoxes(boxes, m_shrinkPad.horizontalPadding(), m_shrinkPad.verticalPadding(),
                        m_shrinkPad.ratio());
    return 0;
}

void CEkFaceContextImpl::filterDetections(std::vector<SEkFaceIntBox>* boxes,
                                          std::vector<float>* scores) const
{
    SEkFaceSizeLimits limits;
    limits.horizontalScale = m_horizontalScale;
    limits.verticalScale = m_verticalScale;
    limits.minWidth = m_parameters.minFaceWidth;
    limits.minHeight = m_parameters.minFaceHeight;
    EkFilterDetectedFaces(boxes, scores, m_parameters.maxFaces, limits);
}

// Guards against a false detection that fills the picture: a single large box must be found again
// on the shrunken copy, otherwise it is dropped together with its score. The checked flag reports
// that the second run was started, even if that run then failed.
int32_t CEkFaceContextImpl::checkLargeFace(std::vector<SEkFaceIntBox>* boxes,
                                           std::vector<float>* scores, float ratio, bool* checked)
{
    *checked = false;
    const int32_t large = EkFaceSingleLargeBox(*boxes, m_detectorArea, ratio);
    // A negative index means that there is no such box, and the second detector run is saved.
    if (large < 0)
        return 0;
    *checked = true;
    // The second run has its own lists: it only confirms or rejects, and its boxes never replace
    // the first ones.
    std::vector<SEkFaceIntBox> shrunken;
    std::vector<float> shrunkenScores;
    const int32_t code = detectPadded(&shrunken, &shrunkenScores);
    if (code != 0)
        return code;
    filterDetections(&shrunken, &shrunkenScores);
    if (!EkFaceLargeFaceConfirmed(shrunken, m_detectorArea, ratio))
        EkFaceDropBox(boxes, scores, large);
    return 0;
}

int32_t CEkFaceContextImpl::detectTiled(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                        int32_t format, int32_t rotation,
                                        std::vector<XSFaceInfo>* faces)
{
    const SEkFaceTiles tiles = EkFaceTiles(width, height, rotation, m_detectorWidth, m_detectorHeight);
    // Without tile positions the whole picture is detected in one run.
    if (tiles.starts.empty())
        return detectImage(planes, width, height, format, rotation, faces);
    const bool yuv = !EkIsFourBytePixelFormat(format);
    std::vector<XSFaceInfo> combined;
    std::vector<XSFaceInfo> tileFaces;
    for (const int32_t start : tiles.starts) {
        // Tiles lie along x in landscape and along y otherwise, and span the other axis fully. The
        // edges are inclusive: start 0 with size 640 ends at 639.
        SEkFaceIntBox tile = tiles.landscape
                                 ? SEkFaceIntBox{start, 0, start + tiles.tileSize - 1, height - 1}
                                 : SEkFaceIntBox{0, start, width - 1, start + tiles.tileSize - 1};
        // The plane offsets need an even left and top: a tile from 101 to 740 becomes 100 to 739.
        if (yuv)
            tile = EkFaceAlignBoxDown(tile);
        const int32_t code = detectImage(EkFaceCropPlanes(planes, tile, format),
                                         tile.right - tile.left + 1, tile.bottom - tile.top + 1,
                                         format, rotation, &tileFaces);
        // One failing tile ends the whole detection; the faces gathered so far are not handed out.
        if (code != 0)
            return code;
        for (XSFaceInfo& face : tileFaces) {
            // Records are relative to their tile, and overlaps can only be judged once all of them
            // share the picture's coordinates.
            EkFaceMoveRecordFromTile(face, tile.left, tile.top);
            combined.push_back(face);
        }
    }
    // A face seen in two tiles appears twice in the combined list, so overlapping records are
    // thinned out at the end.
    EkSuppressOverlappingFaces(combined, faces);
    return 0;
}

int32_t CEkFaceContextImpl::prepareStillInput(const SEkImagePlanes& planes, int32_t width,
                                              int32_t height, int32_t format, int32_t rotation)
{
    // The two helpers report success differently, one with true and the other with 0; both are
    // mapped to 0 or 14 here.
    if (m_package.letterboxInput)
        return letterboxFrame(planes, width, height, format, rotation, m_greyMode) ? 0 : 14;
    return prepareDetectorInput(planes, width, height, format, rotation, &m_workingFormat,
                                !m_greyMode) == 0
               ? 0
               : 14;
}

int32_t CEkFaceContextImpl::detectImage(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                        int32_t format, int32_t rotation,
                                        std::vector<XSFaceInfo>* faces)
{
    faces->clear();
    // The frame description and the working format are set before the input is prepared, and the
    // detector runs and records below build on that state. The order must stay.
    describeFrame(planes, width, height, format, rotation, true);
    m_workingFormat = EkFaceWorkingFormat(format, m_greyMode);
    int32_t code = prepareStillInput(planes, width, height, format, rotation);
    std::vector<SEkFaceIntBox> boxes;
    std::vector<float> scores;
    if (code != 0 || (code = detect(&boxes, &scores)) != 0)
        return code;
    // Filtering comes before the large-face check, so that check sees only the boxes that remain.
    filterDetections(&boxes, &scores);
    bool checked = false;
    // A face filling the picture is confirmed on the shrunken copy.
    if ((code = checkLargeFace(&boxes, &scores, 0.9f, &checked)) != 0)
        return code;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const SEkFaceIntBox& box = boxes[i];
        XSFaceInfo record;
        bool usable = true;
        // The id is the number of records kept so far, so ids run from 0 without gaps even when an
        // unusable box is skipped.
        code = buildRecord({float(box.left), float(box.top), float(box.right), float(box.bottom)},
                           uint64_t(faces->size()), false, &record, &usable);
        if (code != 0) {
            // A failure returns no faces at all, not a partial list.
            faces->clear();
            return code;
        }
        if (!usable)
            continue;
        record.score = i < scores.size() ? scores[i] : 0.0f;
        faces->push_back(record);
    }
    // Done once for the whole list, after all records are built.
    mapLandmarksToFrame(faces);
    return 0;
}
