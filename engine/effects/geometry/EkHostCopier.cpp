/*
 * Copies one host frame into another, converting the pixel format where the two differ, with the
 * rows shared out among threads. PrepareRender must run first with the same thread count, because
 * it sizes the scratch converters that RenderEffectInThread picks by thread index. The converters
 * outlive the frame: releaseCachedResources empties their buffers but keeps them usable, while
 * releaseRenderer ends them.
 */
#include "engine/effects/geometry/EkHostCopier.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"

CEkHostCopier::~CEkHostCopier()
{
    // Runs this class's own releaseRenderer, since a virtual call in a destructor does not reach a
    // further derived class.
    releaseRenderer();
}

void CEkHostCopier::getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats)
{
    // Every host format; the two texture formats (12, 13) are not.
    *formats = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16};
}

EkResult CEkHostCopier::PrepareRender(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings*, IEkEffectContext*, int32_t,
                                      int32_t threadCount)
{
    IEkVideoFrame* input = inputs[0];
    if (EkcIsYuvPixelFormat(input->GetPixelFormat()) ||
        EkcIsYuvPixelFormat(output->GetPixelFormat())) {
        // A mismatch is only logged; the copy goes on, and RenderEffectInThread then uses the
        // input's matrix and range.
        int32_t inputMatrix = 0, outputMatrix = 0;
        bool inputFullRange = false, outputFullRange = false;
        EkGetVideoFrameYuvColorInfo(input, &inputMatrix, &inputFullRange);
        EkGetVideoFrameYuvColorInfo(output, &outputMatrix, &outputFullRange);
        if (inputMatrix != outputMatrix || inputFullRange != outputFullRange)
            ekWarning("Copy between two YUV video frame with different colorspace!");
    }
    const size_t strips = size_t(threadCount > 0 ? threadCount : 1);
    // Surplus converters are released before resize drops them, and only new ones are initialised.
    // Going from 8 strips to 4 releases entries 4 to 7; going from 4 to 8 initialises entries 4 to
    // 7 and leaves the first four as they were.
    for (size_t i = strips; i < m_scratch.size(); ++i)
        EkcReleaseImageConverter(&m_scratch[i]);
    const size_t kept = m_scratch.size();
    m_scratch.resize(strips);
    for (size_t i = kept; i < strips; ++i)
        EkcInitImageConverter(&m_scratch[i]);
    return EkOk;
}

EkResult CEkHostCopier::RenderEffectInThread(IEkVideoFrame** inputs, uint32_t,
                                             IEkVideoFrame* output, IEkEffectSettings*,
                                             IEkEffectContext*, int32_t, int32_t threadIndex,
                                             int32_t threadCount)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    uint32_t first = 0, end = 0;
    EkSplitRowsForThread(uint32_t(rect.height), uint32_t(threadIndex), uint32_t(threadCount),
                         &first, &end);
    // A strip without rows counts as done.
    if (first >= end)
        return EkOk;

    // The input's colours describe the pixels; a YUV output only receives them.
    const int32_t sourceFormat = input->GetPixelFormat();
    const int32_t destinationFormat = output->GetPixelFormat();
    int32_t matrix = 0;
    bool fullRange = false;
    if (EkcIsYuvPixelFormat(sourceFormat))
        EkGetVideoFrameYuvColorInfo(input, &matrix, &fullRange);
    else if (EkcIsYuvPixelFormat(destinationFormat))
        EkGetVideoFrameYuvColorInfo(output, &matrix, &fullRange);

    SEkImagePlanes source, destination;
    input->GetHostPlanes(&source);
    output->GetHostPlanes(&destination);
    // Both plane sets are moved on to the strip's first row, which is why the converter gets end -
    // first as its height and not the frame's. Without the shift each strip would start at the top
    // of the image.
    EkcOffsetImagePlanes(&source, sourceFormat, first, &source);
    EkcOffsetImagePlanes(&destination, destinationFormat, first, &destination);
    if (!EkcConvertImage(&m_scratch[size_t(threadIndex)], &source, sourceFormat,
                         uint32_t(rect.width), end - first, &destination, destinationFormat, matrix,
                         fullRange ? 1 : 0))
        return EkErrUnexpected;
    return EkOk;
}

void CEkHostCopier::releaseRenderer()
{
    for (SEkImageConverter& scratch : m_scratch)
        EkcReleaseImageConverter(&scratch);
    m_scratch.clear();
}

void CEkHostCopier::releaseCachedResources()
{
    // The entries stay in place, so the strip count set by PrepareRender still holds.
    for (SEkImageConverter& scratch : m_scratch)
        EkcReleaseScratchBuffers(&scratch);
}
