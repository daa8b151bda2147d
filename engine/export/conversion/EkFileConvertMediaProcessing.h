#pragma once
#include "engine/export/conversion/EkFileConvertReversePath.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkImagePlanes.h"
#include <cstdint>

class CEkFileConvertEngineWorker;
struct IEkAudioSamples;
struct IEkVideoFrame;
struct SwrContext;

// The region of a source frame that fills the output without borders: the
// excess of the longer side cut away evenly, x on a multiple of 16, y and
// the size even; the whole frame when the cut would leave less than 2 pixels.
struct SEkConvertCropRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
SEkConvertCropRect EkComputeConvertCrop(int32_t width, int32_t height, int32_t outputWidth,
                                        int32_t outputHeight);

// Moves every plane of a host image of format to pixel (x, y), x and y
// even: samples of the ten-bit formats are 2 bytes wide. False (planes
// unchanged) for a format without host planes.
bool EkOffsetPlanesToCrop(SEkImagePlanes* planes, int32_t format, int32_t x, int32_t y);

// The conversion worker's per-unit work on its own thread: frames become
// host frames of the output size and the writer's pixel format, timestamps
// are rebased on the start of the range, both streams are cut at its end and
// every unit's credit comes back exactly once. Reverse passes go through the
// reverse path, which this object owns.
class CEkFileConvertMediaProcessing {
public:
    explicit CEkFileConvertMediaProcessing(CEkFileConvertEngineWorker& worker);
    ~CEkFileConvertMediaProcessing();
    CEkFileConvertMediaProcessing(const CEkFileConvertMediaProcessing&) = delete;
    CEkFileConvertMediaProcessing& operator=(const CEkFileConvertMediaProcessing&) = delete;

    // Forgets the crop, the resampler, the writer synchronisation and the
    // audio sample count, and sets up the reverse state from the worker's pass.
    void StartPass();
    // Deletes every reverse cache file of the pass.
    void StopPass();

    // False ends the pass with 6 (the unit's credit has come back).
    bool ProcessVideoFrame(IEkVideoFrame* frame, int64_t timestamp, int32_t flag);
    // A host frame of the output size and the writer's format (a new
    // reference, possibly the frame itself), or null.
    IEkVideoFrame* PreprocessVideoFrame(IEkVideoFrame* frame);
    // Always true: a buffer that cannot be resampled is dropped.
    bool ProcessAudioSample(IEkAudioSamples* samples, int64_t timestamp);
    // The buffer at targetRate (a new buffer), or null.
    IEkAudioSamples* ResampleAudioSamples(IEkAudioSamples* samples, int32_t targetRate);

    // Hands a processed frame to the writer at an output time.
    void PostVideoFrameToWriter(IEkVideoFrame* frame, int64_t outputTime);
    // Tells the writer that the video has ended; later frames are dropped.
    void EndVideoStream();

private:
    const SEkConvertCropRect& CropFor(int32_t width, int32_t height);
    void FreeResampler();

    CEkFileConvertEngineWorker& m_worker;
    CEkFileConvertReversePath m_reverse;
    SEkConvertCropRect m_crop;
    bool m_cropComputed = false;
    bool m_writerSynchronised = false;
    int64_t m_lastOutputVideoTime = 0;
    int64_t m_audioSamplesSent = 0;
    SwrContext* m_resampler = nullptr;
    SEkImageConverter m_imageConverter;
};
