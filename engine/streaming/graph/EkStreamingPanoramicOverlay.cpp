// How a timeline filter draws onto a 360-degree picture: into a flat view of
// the camera the filter describes, which "panoramic mapping" then lays back
// onto the equirectangular picture.
#include "engine/streaming/graph/EkStreamingTimelineFilterNode.h"

#include "engine/core/geometry/EkPanoramicView.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kHalfPi = 1.5707964f;

// Where one overlay kind keeps its camera: yaw, pitch, field of view, the
// two view proportions, the horizontal and vertical scale, the angle.
struct SPanoramaParams {
    // The two tables below are filled by position, so reordering these fields silently changes
    // which parameter is read: for captions 970 lands in scaleX and 980 in scaleY.
    int32_t yaw, pitch, fieldOfView, proportion1, proportion2, scaleX, scaleY, angle;
};
constexpr SPanoramaParams kCaptionPanorama{920, 930, 940, 950, 960, 970, 980, 990};
// Stickers have one scale for both directions.
constexpr SPanoramaParams kStickerPanorama{1920, 1930, 1940, 1950, 1960, 1970, 1970, 1980};

// What the view frame is drawn with and the mapping reads.
constexpr int32_t kViewProportionX = 130;
constexpr int32_t kViewProportionY = 140;
constexpr int32_t kViewIsFlat = 300;
// Ids in the order left, top, right, bottom. They do not ascend, so top goes to 400 and bottom to
// 200.
constexpr int32_t kMappingRect[4] = {100, 400, 300, 200};
constexpr int32_t kMappingYaw = 500;
constexpr int32_t kMappingPitch = 600;
constexpr int32_t kMappingExtentX = 700;
constexpr int32_t kMappingExtentY = 800;
constexpr int32_t kMappingScaleX = 900;
constexpr int32_t kMappingScaleY = 1000;
constexpr int32_t kMappingAngle = 1100;

struct SPanoramaView {
    float yaw, pitch, proportion1, proportion2, scaleX, scaleY, angle;
    SEkPanoramicCamera camera;
};

// Reads the camera parameters once, in degrees as the settings hold them, and derives the camera
// from them in radians. Later steps use both forms.
SPanoramaView readView(IEkEffectSettings* settings, const SPanoramaParams& params, bool caption)
{
    auto value = [settings](int32_t id) { return float(settings->GetFloatVal(id)); };
    SPanoramaView view{value(params.yaw),         value(params.pitch),
                       value(params.proportion1), value(params.proportion2),
                       value(params.scaleX),      value(params.scaleY),
                       value(params.angle),       {}};
    if (caption) {
        // A caption's proportions are raised to at least 1, so 0.5 and 2 become 1 and 2 and the
        // aspect is 0.5. Stickers keep theirs, which is why the division below has to handle a
        // zero.
        view.proportion1 = std::max(view.proportion1, 1.0f);
        view.proportion2 = std::max(view.proportion2, 1.0f);
    }
    const float aspect = view.proportion2 != 0.0f ? view.proportion1 / view.proportion2 : 1.0f;
    // Pitch is passed as the angle from the vertical axis: a pitch of 0 degrees gives half pi, and
    // 90 degrees gives about 0. It comes before yaw in the argument list.
    SEkPanoramicCamera::setFieldOfView(
        kHalfPi - view.pitch * kRadiansPerDegree, view.yaw * kRadiansPerDegree,
        value(params.fieldOfView) * kRadiansPerDegree, aspect, &view.camera);
    return view;
}

// The view's pixel size on the picture, enlarged by the scale and kept
// inside the picture.
void viewSize(const SPanoramaView& view, uint32_t width, uint32_t height, uint32_t* viewWidth,
              uint32_t* viewHeight)
{
    view.camera.viewSizeInPixels(width, height, viewWidth, viewHeight);
    // The larger magnitude of the two scales counts, and never less than 1: scales of -2 and 0.5
    // enlarge the view by 2, while 0.5 and 0.5 leave its size alone.
    const float scale = std::max({std::fabs(view.scaleX), std::fabs(view.scaleY), 1.0f});
    *viewWidth = uint32_t(float(*viewWidth) * scale);
    *viewHeight = uint32_t(float(*viewHeight) * scale);
    // One factor for both sides keeps the proportions. On a 4000x2000 picture, a 1500x1500 view at
    // scale 2 becomes 3000x3000; the factors are 1.33 and 0.67, the smaller wins and the view ends
    // at 2000x2000. Adding 0.5 rounds to the nearest pixel.
    if (*viewWidth > width || *viewHeight > height) {
        const double shrink =
            std::min(double(width) / double(*viewWidth), double(height) / double(*viewHeight));
        *viewWidth = uint32_t(double(*viewWidth) * shrink + 0.5);
        *viewHeight = uint32_t(double(*viewHeight) * shrink + 0.5);
    }
}

} // namespace

// Works in two passes: the filter's effect draws into a temporary flat frame, then the mapping
// effect combines that frame with the picture into a new one. A failure in either pass returns
// null, and the holders release the temporary objects on every path.
IEkVideoFrame* CEkStreamingTimelineFilterNode::renderPanoramic(IEkVideoEffect* effect,
                                                               IEkEffectSettings* settings,
                                                               const SEkGraphFxInfo& info,
                                                               PanoramaMode mode)
{
    const bool caption = mode == CaptionPanorama;
    const SPanoramaView view =
        readView(settings, caption ? kCaptionPanorama : kStickerPanorama, caption);
    IEkVideoFrame* picture = inputFrame(0);
    const bool halfFloat = EkIsHalfFloatFrame(picture);
    // The HDR mode of 0 has no effect here, since neither the allocation nor the output specs read
    // it.
    const SEkVideoResolution pictureGeometry = EkGraphFrameGeometry(picture, 0);
    // Copied so that the view shares the picture's pixel aspect ratio and proxy scale; only width
    // and height are replaced.
    SEkVideoResolution viewGeometry = pictureGeometry;
    viewSize(view, pictureGeometry.imageWidth, pictureGeometry.imageHeight,
             &viewGeometry.imageWidth, &viewGeometry.imageHeight);

    // The flat view: the filter draws as on an ordinary frame of the view's
    // proportions, corrected for the camera's wider horizontal span.
    const SEkPanoramicCamera& camera = view.camera;
    // These go into the filter's own settings, so they must be written before its effect renders.
    // With a proportion of 16, a span of 2.0 and an angle of 1.6, the ratio is 1.25 and the effect
    // sees 12.8.
    settings->SetFloatVal(kViewProportionX,
                          view.proportion1 / (camera.horizontalSpan / camera.horizontalAngle));
    settings->SetFloatVal(kViewProportionY,
                          view.proportion2 / (camera.verticalAngle / camera.fieldOfView));
    settings->SetBooleanVal(kViewIsFlat, true);
    SEkCountedHolder<IEkVideoFrame> flat;
    // The view takes the picture's half-float or 8-bit format, so both inputs of the mapping have
    // the same depth.
    flat.object = EkGraphAllocate(host(), viewGeometry, EkGraphTexturePixelFormat(halfFloat));
    if (!flat.object)
        return nullptr;
    SEkEffectOutputSpec spec = EkGraphOutputSpec(viewGeometry);
    if (EkRenderVideoEffectToFrame(effect, inputFrames(), inputCount(), settings, info.engineEffect,
                                   0, &spec, flat.object) < 0)
        return nullptr;

    IEkVideoEffect* mapping = nullptr;
    SEkCountedHolder<IEkEffectSettings> mappingSettings;
    if (!takeEffectWithSettings(mappingEffectName(), &mapping, &mappingSettings))
        return nullptr;
    SEkRect rect;
    // The rectangle already depends on scale and angle, yet the mapping also receives those as
    // separate values below.
    EkPanoramicCameraRect(&rect, camera, view.scaleX, view.scaleY, view.angle);
    const float corners[4] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int i = 0; i < 4; ++i)
        mappingSettings.object->SetFloatVal(kMappingRect[i], corners[i]);
    mappingSettings.object->SetFloatVal(kMappingYaw, view.yaw);
    mappingSettings.object->SetFloatVal(kMappingPitch, view.pitch);
    // The camera's angles are in radians and are converted for the mapping; yaw and pitch above
    // are still the degrees that were read.
    mappingSettings.object->SetFloatVal(kMappingExtentX, camera.horizontalSpan * kDegreesPerRadian);
    mappingSettings.object->SetFloatVal(kMappingExtentY, camera.verticalAngle * kDegreesPerRadian);
    mappingSettings.object->SetFloatVal(kMappingScaleX, view.scaleX);
    mappingSettings.object->SetFloatVal(kMappingScaleY, view.scaleY);
    mappingSettings.object->SetFloatVal(kMappingAngle, view.angle);

    SEkCountedHolder<IEkVideoFrame> uploaded;
    // The flat view is a GPU frame, so a picture in host memory is uploaded to join it. Only the
    // local pointer changes, not the node's input, and the holder must keep the upload alive until
    // the mapping has rendered.
    if (!EkGraphIsGpuFrame(picture)) {
        if (EkUploadVideoFrameToGpu(picture, host()->effectResourceManager(), &uploaded.object) < 0)
            return nullptr;
        picture = uploaded.object;
    }
    // The order matters to the mapping: the picture first, the flat view second.
    IEkVideoFrame* mapped[] = {picture, flat.object};
    // The spec described the flat view until now; the mapped result has the picture's full size
    // again.
    spec = EkGraphOutputSpec(pictureGeometry);
    IEkVideoFrame* output = nullptr;
    if (EkRenderVideoEffect(mapping, mapped, 2, mappingSettings.object, nullptr, 0, &spec,
                            &output) < 0)
        return nullptr;
    return output;
}
