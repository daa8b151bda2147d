/*
 * Refines a tracked face box with a small network run on a window around it. The constructor binds
 * the model and its tensor names; refine then picks the face's crop window, cuts it out, centres
 * it in a near-square image, scales that to the network input and turns the regressions back into
 * frame coordinates. Crop windows are remembered by face id from one refine to the next until
 * forgetFaces drops them. The image buffers are shared by all faces and overwritten by the next
 * refine.
 */
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"

#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/render/image/EkImageScaler.h"

#include <algorithm>
#include <cmath>

namespace {

// The one version whose network reads colour; the others are fed a single grey channel.
const EkFaceModelVersion kColourInputVersion = {1, 1, 1};

SEkFaceInputNormalisation refinerNormalisation()
{
    return SEkFaceInputNormalisation(); // 127.5 and 1/128 for every channel
}

int32_t refinerRoundToInt(float v)
{
    // Halves round away from zero: 2.5 gives 3 and -19.5 gives -20.
    return int32_t(std::round(v));
}

bool isAcceptedFormat(int32_t format)
{
    // The formats that are not four-byte are handled at one byte per pixel through their first
    // plane alone, so chroma is never read.
    return format == 0 || format == 4 || format == 5 || EkIsFourBytePixelFormat(format);
}

// Copies the part of an image of imageWidth x imageHeight between the given
// columns and rows (inclusive) into target at a padding, zeros elsewhere; the
// part is cut to what the target holds.
void copyPart(const uint8_t* image, int32_t lineSize, int32_t firstColumn, int32_t lastColumn,
              int32_t firstRow, int32_t lastRow, int32_t leftPadding, int32_t topPadding,
              int32_t bytesPerPixel, const CEkFaceImageBuffer& target)
{
    // The counts are limited by the room left after the padding, so the copy cannot run past the
    // target; a range that ends before it starts becomes 0.
    const int32_t columns =
        std::max(0, std::min(lastColumn - firstColumn + 1, target.width() - leftPadding));
    const int32_t rows = std::max(0, std::min(lastRow - firstRow + 1, target.height() - topPadding));
    EkCopyRowsPadded(target.planes().planes[0], target.height(), target.planes().lineSizes[0],
                     image + intptr_t(firstRow) * lineSize + intptr_t(firstColumn) * bytesPerPixel,
                     columns, rows, lineSize, leftPadding, topPadding, bytesPerPixel, 0);
}

} // namespace

SEkFaceBox EkApplyBoxDeltas(const SEkFaceBox& square, const float deltas[4])
{
    // For a window from 0 to 99 the size is 100: a left delta of 0.1 gives 10 and a right delta of
    // -0.05 gives 94. Zero deltas return the window itself.
    const float w = square.right - square.left + 1;
    const float h = square.bottom - square.top + 1;
    return {w * deltas[0] + square.left, h * deltas[1] + square.top, w * deltas[2] + square.right,
            h * deltas[3] + square.bottom};
}

CEkFaceBoxRefinerNet::CEkFaceBoxRefinerNet(const void* model, uint64_t length, int32_t* status,
                                           const XSFaceHandleConfig& config,
                                           const EkFaceModelVersion& version, float scoreThreshold,
                                           float margin, float halfMarginFactor,
                                           EkFaceLandmarkScheme scheme)
    : m_scoreThreshold(scoreThreshold), m_margin(margin), m_halfMarginFactor(halfMarginFactor),
      m_version(version), m_model(model), m_length(length)
{
    // Initialised before anything can fail, because the destructor releases the converter whatever
    // status construct gives.
    EkcInitImageConverter(&m_converter);
    *status = construct(config, scheme);
}

CEkFaceBoxRefinerNet::~CEkFaceBoxRefinerNet()
{
    EkcReleaseImageConverter(&m_converter);
}

int32_t CEkFaceBoxRefinerNet::construct(const XSFaceHandleConfig& config,
                                        EkFaceLandmarkScheme scheme)
{
    // Set before the early returns and before the score count is checked, which depends on it.
    m_greyInput = !(m_version == kColourInputVersion);
    if (!m_model)
        return EkFaceNetNoData;
    const int32_t created =
        m_network.create(m_model, m_length, config.refinerThreads, -1, -1,
                         EkFaceRefinerNoInterpreter, EkFaceRefinerNoSession);
    if (created != EkFaceNetOk)
        return created;
    // A version without a row takes the first three names of the newest row.
    const CEkStringList& names = EkCascadeFaceDetectorTensorNames(m_version, scheme);
    // Without a row of its own the version borrows names, and the landmark name stays empty so
    // that no landmark output is looked up or required.
    const bool hasRow = EkFindFaceModelEntry(scheme == EkFaceLandmarkScheme::Points106
                                                 ? EkCascadeFaceDetectorTensorNames106
                                                 : EkCascadeFaceDetectorTensorNames240,
                                             m_version) != nullptr;
    m_inputName = EkFaceTensorName(names, 0);
    m_boxName = EkFaceTensorName(names, 1);
    m_scoreName = EkFaceTensorName(names, 2);
    m_landmarkName = hasRow ? EkFaceTensorName(names, 3) : std::string();
    if (const int32_t found = m_network.findInput(m_inputName))
        return found;
    if (const int32_t found = m_network.findOutput(m_boxName, &m_boxCount))
        return found;
    if (const int32_t found = m_network.findOutput(m_scoreName, &m_scoreCount))
        return found;
    // A refine reads four regressions and two or three class values.
    if (m_boxCount < 4 || m_scoreCount < (m_greyInput ? 3 : 2))
        return EkFaceNetNoOutput;
    if (!m_landmarkName.empty()) {
        if (const int32_t found = m_network.findOutput(m_landmarkName, &m_landmarkCount))
            return found;
        // Lowers the area ratio at which updateCropBox still keeps a window, so models with
        // landmarks hold on to a window longer when the face shrinks.
        m_areaFactor = 0.9f;
    }
    return EkFaceNetOk;
}

int32_t CEkFaceBoxRefinerNet::prepareBuffers(int32_t width, int32_t height)
{
    // The larger frame side is used both ways, so a crop fits in either orientation. Once this has
    // succeeded, refine does not call it again and the buffers keep the size of that frame.
    const int32_t side = std::max(width, height);
    bool all = m_paddedCrop.allocate(side, side, {10, 4, 0});
    // The allocation stands before "&& all", so it is still attempted after an earlier one failed.
    all = m_square.allocate(side, side, {10, 4, 0}) && all;
    all = m_networkImage.allocate(inputWidth(), inputHeight(), {10, 4, 0}) && all;
    if (m_greyInput) {
        all = m_networkGrey.allocate(inputWidth(), inputHeight(), {4}) && all;
        // The grey image has one fixed size and format, so it is set up once here; the other
        // buffers are described anew in refine.
        m_networkGrey.setImage(4, inputWidth(), inputHeight());
    }
    m_buffersReady = all;
    return all ? int32_t(EkFaceNetOk) : int32_t(EkFaceRefinerNoBuffers);
}

void CEkFaceBoxRefinerNet::updateCropBox(int32_t width, int32_t height, int64_t faceId,
                                         const SEkFaceBox& box)
{
    const float x0 = box.left, y0 = box.top, x1 = box.right, y1 = box.bottom;
    const float bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    const float mw = m_margin * bw, mh = m_margin * bh;
    const float hw = m_halfMarginFactor * mw, hh = m_halfMarginFactor * mh;
    const float grown = 1 + 2 * m_margin;
    // A new window is 1 + 2 * margin times the box on both axes. With a margin of 0.5 the box
    // covers 1/4 of it, so the window is kept down to 0.20, or 0.175 with an area factor of 0.9. A
    // smaller box gets a new, tighter window.
    const float minimumAreaRatio = m_areaFactor / (grown * grown) - 0.05f;

    // The new window, used unless a remembered one passes all the tests below.
    SEkFaceBox crop{x0 - mw, y0 - mh, x1 + mw, y1 + mh};
    const auto known = m_crops.find(faceId);
    if (known != m_crops.end()) {
        const SEkFaceBox p = known->second;
        // A window reaching outside the frame is not reused, so a face at the border gets a new
        // window with every call.
        const bool inside = p.left >= 0 && p.top >= 0 && p.right <= float(width) &&
                            p.bottom <= float(height);
        if (inside && bw * bh / ((p.right - p.left) * (p.bottom - p.top)) >= minimumAreaRatio) {
            // The box has its reduced margin free on all four sides, so the window stays exactly
            // as it was and the network sees the same region.
            if (x0 - hw > p.left && y0 - hh > p.top && x1 + hw < p.right && y1 + hh < p.bottom) {
                crop = p;
            }
            else if (x0 > p.left && y0 > p.top && x1 < p.right && y1 < p.bottom) {
                // Shifts one axis of the window towards the side the box nears.
                const auto shift = [](float& low, float& high, float boxLow, float boxHigh,
                                      float half, int32_t limit) {
                    // The size is kept when one side is near, so the scale of the network input
                    // does not change. Only a box near both sides resizes the window.
                    const float size = high - low;
                    const bool nearLow = low >= boxLow - half;
                    const bool nearHigh = boxHigh + half >= high;
                    if (nearLow && nearHigh) {
                        low = std::max(boxLow - half, 0.0f);
                        high = std::min(boxHigh + half, float(limit));
                    }
                    else if (nearLow) {
                        // For a window from 100 to 300, a box starting at 110 and a half margin of
                        // 25, low becomes 85 and high 285.
                        low = std::max(boxLow - half, 0.0f);
                        high = low + size;
                    }
                    else if (nearHigh) {
                        high = std::min(boxHigh + half, float(limit));
                        low = high - size;
                    }
                };
                crop = p;
                shift(crop.left, crop.right, x0, x1, hw, width);
                shift(crop.top, crop.bottom, y0, y1, hh, height);
            }
        }
    }
    // Both maps are written together for the same id; forgetFaces relies on this when it erases
    // from both.
    m_crops[faceId] = crop;
    m_cropsAndBoxes[faceId] = {crop, box};
}

bool CEkFaceBoxRefinerNet::cropImage(const uint8_t* frame, int32_t lineSize, int32_t width,
                                     int32_t height, const SEkFaceBox& crop, const SEkFaceBox& box,
                                     int32_t format, int32_t bytesPerPixel, EkcImageView* image)
{
    const int32_t left = refinerRoundToInt(crop.left), top = refinerRoundToInt(crop.top);
    const int32_t cropWidth = refinerRoundToInt(crop.right - crop.left) + 1;
    const int32_t cropHeight = refinerRoundToInt(crop.bottom - crop.top) + 1;
    // Read in place only when the crop ends at the last column and row at the
    // latest: a crop ending at the width would read one column past the image.
    if (crop.left >= 0 && crop.top >= 0 && crop.right <= float(width - 1) &&
        crop.bottom <= float(height - 1) && left + cropWidth <= width &&
        top + cropHeight <= height) {
        // The view points into the caller's frame without a copy, so it is valid only as long as
        // the frame is. Only the first plane is set.
        image->planes = SEkImagePlanes();
        image->planes.planes[0] = const_cast<uint8_t*>(frame) + intptr_t(top) * lineSize +
                                  intptr_t(left) * bytesPerPixel;
        image->planes.lineSizes[0] = lineSize;
        image->format = format;
        image->width = cropWidth;
        image->height = cropHeight;
        return true;
    }
    const float grown = 1 + 2 * m_margin;
    // The padded size is computed from the box, not from the crop: a box from 0 to 99 with a
    // margin of 0.5 gives 100 * 2 + 1 = 201 columns.
    const int32_t paddedWidth =
        refinerRoundToInt(float(refinerRoundToInt(box.right - box.left) + 1) * grown) + 1;
    const int32_t paddedHeight =
        refinerRoundToInt(float(refinerRoundToInt(box.bottom - box.top) + 1) * grown) + 1;
    // Not an error: refine then returns status 0 with valid still false.
    if (paddedWidth > width || paddedHeight > height)
        return false;
    m_paddedCrop.setImage(format, paddedWidth, paddedHeight);
    // The source range is cut to the frame, and a negative crop start becomes padding: a crop left
    // of -12.6 copies from column 0 to target column 12.
    copyPart(frame, lineSize, std::max(int32_t(crop.left), 0),
             std::min(int32_t(crop.right), width - 1), std::max(int32_t(crop.top), 0),
             std::min(int32_t(crop.bottom), height - 1),
             crop.left < 0 ? int32_t(-crop.left) : 0, crop.top < 0 ? int32_t(-crop.top) : 0,
             bytesPerPixel, m_paddedCrop);
    *image = m_paddedCrop.view();
    return true;
}

int32_t CEkFaceBoxRefinerNet::fillNetworkInput(int32_t format)
{
    static const SEkFaceInputNormalisation normalisation = refinerNormalisation();
    const SEkImagePlanes& planes = m_networkImage.planes();
    if (!m_greyInput) {
        // A colour network cannot be fed from the one-byte formats, since only their first plane
        // was copied.
        if (!EkIsFourBytePixelFormat(format))
            return EkFaceNetBadFormat;
        return m_network.fillInput(planes.planes[0], planes.lineSizes[0], format, normalisation);
    }
    // The copied first plane is already a single-channel image, so it goes in without conversion.
    if (!EkIsFourBytePixelFormat(format))
        return m_network.fillInput(planes.planes[0], planes.lineSizes[0], 4, normalisation);
    if (!EkcConvertImage(&m_converter, &planes, format, uint32_t(inputWidth()),
                         uint32_t(inputHeight()), &m_networkGrey.planes(), 4, kFaceImageColorMatrix,
                         kFaceImageFullRange))
        return EkFaceNetBadFormat;
    return m_network.fillInput(m_networkGrey.planes().planes[0],
                               m_networkGrey.planes().lineSizes[0], 4, normalisation);
}

int32_t CEkFaceBoxRefinerNet::refine(const uint8_t* frame, int32_t lineSize, int32_t width,
                                     int32_t height, int64_t faceId, const SEkFaceBox& box,
                                     bool* valid, SEkFaceBox* refined, int32_t format)
{
    *valid = false;
    // Allocates on the first call; after a failure the next call tries again.
    if (!m_buffersReady && prepareBuffers(width, height) != EkFaceNetOk)
        return EkFaceRefinerNoBuffers;
    if (!frame)
        return EkFaceNetNoData;
    // Bytes per pixel follow from the format: another format would be read
    // with the wrong row length.
    if (!isAcceptedFormat(format))
        return EkFaceNetBadFormat;
    // Must run before the window is read back below. The new window is remembered even if this
    // refine ends without a result.
    updateCropBox(width, height, faceId, box);
    const SEkFaceBox crop = m_cropsAndBoxes[faceId].first;
    const int32_t bytesPerPixel = EkIsFourBytePixelFormat(format) ? 4 : 1;

    EkcImageView image;
    if (!cropImage(frame, lineSize, width, height, crop, box, format, bytesPerPixel, &image))
        return EkFaceNetOk;

    const int32_t t = image.width, u = image.height;
    // One more than the longer side. A crop of 100 x 60 gives side 101, left 0 and top -20, so the
    // crop lies in rows 20 to 79 with zeros above and below.
    const int32_t side = std::max(t, u) + 1;
    const float squareLeft = float(t + 1) * 0.5f - float(side) * 0.5f;
    const float squareTop = float(u + 1) * 0.5f - float(side) * 0.5f;
    const int32_t sx0 = refinerRoundToInt(squareLeft), sy0 = refinerRoundToInt(squareTop);
    const int32_t sx1 = refinerRoundToInt(squareLeft + float(side) - 1);
    const int32_t sy1 = refinerRoundToInt(squareTop + float(side) - 1);
    // Both sizes are taken from the rounded edges and can differ by one: a crop of 100 x 61 has
    // its top at -19.5 and its bottom at 80.5, which round to -20 and 81, giving 102 rows but 101
    // columns.
    const int32_t squareWidth = sx1 - sx0 + 1, squareHeight = sy1 - sy0 + 1;
    if (squareHeight > height || squareWidth > width)
        return EkFaceNetOk;
    m_square.setImage(format, squareWidth, squareHeight);
    // The square starts at or before the crop on both axes, so the whole crop is copied and the
    // negative start becomes padding.
    copyPart(image.planes.planes[0], image.planes.lineSizes[0], std::max(sx0, 0),
             std::min(t - 1, sx1), std::max(sy0, 0), std::min(u - 1, sy1), std::max(-sx0, 0),
             std::max(-sy0, 0), bytesPerPixel, m_square);

    m_networkImage.setImage(format, inputWidth(), inputHeight());
    if (!EkcScaleImage(&m_converter, &m_square.planes(), format, uint32_t(squareWidth),
                       uint32_t(squareHeight), &m_networkImage.planes(), format,
                       uint32_t(inputWidth()), uint32_t(inputHeight()), kFaceImageColorMatrix,
                       kFaceImageFullRange))
        return EkFaceNetBadFormat;
    if (const int32_t filled = fillNetworkInput(format))
        return filled;
    if (!m_network.run())
        return EkFaceRefinerRunFailed;

    const float* scores = m_network.output(m_scoreName);
    // The grey network has three class values, of which the last two are added as the face
    // probability; the colour network has two. construct has checked that the output holds that
    // many.
    const float probability = m_greyInput ? scores[1] + scores[2] : scores[1];
    // Written as a negation so that a score that is not a number is rejected too.
    if (!(probability > m_scoreThreshold))
        return EkFaceNetOk;
    // Coordinates relative to the crop; the crop's left and top are added below to get back to the
    // frame.
    const SEkFaceBox square{float(sx0), float(sy0), float(sx1), float(sy1)};
    const SEkFaceBox r = EkApplyBoxDeltas(square, m_network.output(m_boxName));
    // Sides that moved by less than a pixel keep the input box's value.
    const auto settle = [](float value, float input) {
        // An input of 120 and a result of 120.7 give 120, while 121.4 is taken as it is. This
        // keeps a still face from jittering.
        return std::fabs(value - input) < 1.0f ? input : value;
    };
    // Each side settles on its own, so one edge can move while the others stay. A box with crossed
    // edges is still stored, but reported as not valid.
    const SEkFaceBox out{settle(crop.left + r.left, box.left), settle(crop.top + r.top, box.top),
                         settle(crop.left + r.right, box.right),
                         settle(crop.top + r.bottom, box.bottom)};
    *valid = out.left <= out.right && out.top <= out.bottom;
    *refined = out;
    return EkFaceNetOk;
}

void CEkFaceBoxRefinerNet::forgetFaces(const std::vector<uint64_t>& faceIds)
{
    // The second map is erased first because its key is read through the iterator, which the next
    // line invalidates. An empty list drops all windows.
    for (auto it = m_crops.begin(); it != m_crops.end();) {
        if (std::find(faceIds.begin(), faceIds.end(), uint64_t(it->first)) == faceIds.end()) {
            m_cropsAndBoxes.erase(it->first);
            it = m_crops.erase(it);
        }
        else {
            ++it;
        }
    }
}

bool CEkFaceBoxRefinerNet::cropOf(int64_t faceId, SEkFaceBox* crop) const
{
    const auto it = m_crops.find(faceId);
    // For an unknown face the caller's crop is left untouched.
    if (it == m_crops.end())
        return false;
    *crop = it->second;
    return true;
}
