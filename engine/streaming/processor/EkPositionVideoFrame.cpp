#include "engine/streaming/processor/EkPositionVideoFrame.h"

#include "engine/effects/framework/EkFitVideoFrame.h"

EkResult EkPositionVideoFrame(IEkVideoFrame* frame, const SEkVideoResolution& target,
                              IEkVideoEffectResourceManager* manager,
                              IEkVideoFrameAllocator* allocator, const SEkPositionRecord& record,
                              IEkVideoFrame** out)
{
    SEkFrameFitOptions options;
    // Pan and scan frames the picture by the clip's own values; without it
    // the aspects decide between fit and fill.
    options.explicitFraming = record.panAndScan;
    options.position = record.pan;
    options.fitFactor = record.scan;
    options.exactResampling = record.ambiguousCrop;
    options.gain = record.gain;
    options.mirror = record.effectFlag;
    options.opacity = record.opacity;
    options.fillMode = record.backgroundMode;
    options.backgroundColor = record.backgroundColor;
    return EkFitVideoFrame(frame, target, manager, allocator, false, options, out);
}
