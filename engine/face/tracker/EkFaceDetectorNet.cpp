/*
 * Runs a face detection network on one image and passes its raw outputs to the box decoding.
 * Construction creates the session, finds the input and the two outputs, and checks their sizes
 * against the prior list before the decode buffers are allocated. Each detection then fills the
 * input, runs the network and decodes into those same buffers, so calls on one object must not
 * overlap. An object whose construction status is not EkFaceNetOk must not be asked to detect.
 */
#include "engine/face/tracker/EkFaceDetectorNet.h"

#include "engine/face/tracker/EkFaceDetections.h"

namespace {

constexpr float kIouThreshold = 0.35f;
constexpr int32_t kTopK = 200;

SEkFaceInputNormalisation detectorNormalisation()
{
    // The colour mean is 127.0; only the grey path centres on 127.5.
    SEkFaceInputNormalisation n;
    for (float& mean : n.colourMean)
        mean = 127.0f;
    n.greyMean = 127.5f;
    return n;
}

} // namespace

CEkFaceDetectorNet::CEkFaceDetectorNet(const void* model, uint64_t length, const float* priors,
                                       int32_t priorFloatCount, const XSFaceHandleConfig& config,
                                       const EkFaceModelVersion& version,
                                       EkFaceLandmarkScheme scheme, int32_t* status)
    : m_model(model), m_length(length), m_priors(priors), m_priorFloatCount(priorFloatCount)
{
    *status = construct(config, version, scheme);
}

int32_t CEkFaceDetectorNet::construct(const XSFaceHandleConfig& config,
                                      const EkFaceModelVersion& version,
                                      EkFaceLandmarkScheme scheme)
{
    if (!m_model || !m_priors)
        return EkFaceNetNoData;
    const EkFaceSessionValues* sizes = EkFaceDetectorSessionValues(version, scheme);
    // The input size is overridden only in video mode and only if the table has an entry;
    // otherwise both values stay -1.
    if (sizes && config.imageMode == 0) {
        m_overrideHeight = sizes->first;
        m_overrideWidth = sizes->second;
    }
    const int32_t created =
        m_network.create(m_model, m_length, config.detectorThreads, m_overrideWidth,
                         m_overrideHeight, EkFaceDetectorNoInterpreter, EkFaceDetectorNoSession);
    if (created != EkFaceNetOk)
        return created;
    const CEkStringList& names = EkFaceDetectorTensorNames(version, scheme);
    m_inputName = EkFaceTensorName(names, 0);
    m_boxName = EkFaceTensorName(names, 1);
    m_scoreName = EkFaceTensorName(names, 2);
    if (const int32_t found = m_network.findInput(m_inputName))
        return found;
    // The lookup also delivers the output's value count, which the checks and buffer sizes below
    // depend on.
    if (const int32_t found = m_network.findOutput(m_boxName, &m_boxCount))
        return found;
    if (const int32_t found = m_network.findOutput(m_scoreName, &m_scoreCount))
        return found;
    // A short prior list or score output would be read past its end.
    const int32_t priorCount = m_boxCount / 4;
    // Each prior takes four box values and two scores: 4000 box values mean 1000 priors, 4000
    // prior floats and at least 2000 scores.
    if (m_priorFloatCount < m_boxCount || m_scoreCount < 2 * priorCount)
        return EkFaceNetNoData;
    // Sized once for all detections. The decoder writes m_boxCount floats through plain pointers,
    // so these sizes must not shrink.
    m_centreForm.assign(size_t(m_boxCount), 0.0f);
    m_cornerForm.assign(size_t(m_boxCount), 0.0f);
    return EkFaceNetOk;
}

int32_t CEkFaceDetectorNet::detect(const uint8_t* image, int32_t lineSize, int32_t width,
                                   int32_t height, std::vector<SEkFaceIntBox>* boxes,
                                   std::vector<float>* scores, float scoreThreshold, int32_t format)
{
    if (!image)
        return EkFaceNetNoData;
    // Built on the first call and shared by all detectors, as it depends on no member.
    static const SEkFaceInputNormalisation normalisation = detectorNormalisation();
    if (const int32_t filled = m_network.fillInput(image, lineSize, format, normalisation))
        return filled;
    if (!m_network.run())
        return EkFaceDetectorRunFailed;
    // Decoded boxes are in unit coordinates, so width and height may be those of any target image,
    // not just the network's input.
    EkDecodeFaceDetections(m_priors, m_network.output(m_boxName), m_network.output(m_scoreName),
                           m_boxCount, m_centreForm.data(), m_cornerForm.data(), width, height,
                           scoreThreshold, kIouThreshold, kTopK, boxes, scores, &m_selection);
    return EkFaceNetOk;
}
