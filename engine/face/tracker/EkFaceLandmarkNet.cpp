/*
 * Runs a landmark network on a face crop and returns its points in picture pixels, with angles and
 * a confidence where the network has them. Construction settles which named outputs exist and
 * checks their sizes once; an output without a name keeps count 0, and the predictions take that
 * as absent. Each prediction checks its arguments, fills the input and runs through runOn, maps
 * the outputs with the crop's placement, and stores the angles last. The reorder buffer and the
 * stored angles are shared by the predictions, so calls on one object must not overlap.
 */
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include "engine/face/tracker/EkFaceLandmarkMapping.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// What the predictions read of each output: the 106 points or, mapped as
// centred points, the 134; the extra points; three angles; two classes.
bool landmarkCountReadable(int32_t count)
{
    // A count such as 240 is refused: it is not 212, so the centred mapping would take it for 134
    // points and read 268 values.
    return count == kEkFaceLandmarkValues || count >= kEkFaceExtraLandmarkValues;
}

} // namespace

CEkFaceLandmarkNet::CEkFaceLandmarkNet(const void* model, uint64_t length,
                                       const XSFaceHandleConfig& config,
                                       const EkFaceModelVersion& version,
                                       EkFaceLandmarkScheme scheme, int32_t* status)
    : m_model(model), m_length(length)
{
    *status = construct(config, version, scheme);
}

// Works out the mode, the tensor names and the normalisation. It needs the created network,
// because for a "240" version without a table row the number of outputs decides: one output means
// only the extra points, several mean the full set.
int32_t CEkFaceLandmarkNet::chooseNames(const EkFaceModelVersion& version,
                                        EkFaceLandmarkScheme scheme)
{
    const bool scheme106 = scheme == EkFaceLandmarkScheme::Points106;
    const bool tableRow = scheme106 || EkFindFaceModelEntry(EkFaceLandmarkTensorNames240, version);
    const bool oneOutput = m_network.outputCount() == 1;
    m_mode = scheme106  ? EkLandmarkMode106
             : tableRow ? EkLandmarkMode240
             : oneOutput ? EkLandmarkMode240Extra
                         : EkLandmarkMode240Full;
    SEkFaceLandmarkDescriptor descriptor;
    // A "240" network of a version no table knows has no names to look for.
    if (!EkFaceLandmarkDescriptor(version, scheme, !oneOutput, &descriptor))
        return EkFaceNetNoInput;
    const CEkStringList& names = *descriptor.tensorNames;
    m_inputName = EkFaceTensorName(names, 0);
    // The position of a name in the list depends on the mode: angles stand at 2 in mode 106 but at
    // 3 in modes 240 and 240Full, and confidence at 3 in mode 106 but at 2 in 240Full. Names not
    // set here stay empty, and construct skips them.
    switch (m_mode) {
    case EkLandmarkMode106:
        m_landmarkName = EkFaceTensorName(names, 1);
        m_angleName = EkFaceTensorName(names, 2);
        m_confidenceName = EkFaceTensorName(names, 3);
        break;
    case EkLandmarkMode240:
        m_landmarkName = EkFaceTensorName(names, 1);
        m_extraName = EkFaceTensorName(names, 2);
        m_angleName = EkFaceTensorName(names, 3);
        break;
    case EkLandmarkMode240Extra:
        m_extraName = EkFaceTensorName(names, 1);
        break;
    default:
        m_landmarkName = EkFaceTensorName(names, 1);
        m_confidenceName = EkFaceTensorName(names, 2);
        m_angleName = EkFaceTensorName(names, 3);
        break;
    }
    // The table holds three means followed by three scales, so channel 1 takes values 1 and 4.
    // Grey input uses the first channel's pair, values 0 and 3. Without a table the normalisation
    // keeps its defaults.
    if (const EkFaceNormalisation* values = descriptor.normalisation) {
        for (int c = 0; c < 3; ++c) {
            m_normalisation.colourMean[c] = (*values)[size_t(c)];
            m_normalisation.colourScale[c] = (*values)[size_t(c + 3)];
        }
        m_normalisation.greyMean = (*values)[0];
        m_normalisation.greyScale = (*values)[3];
    }
    return EkFaceNetOk;
}

// The order is fixed: names can be chosen only once the network exists, and tensors looked up only
// once the names are known. The first failing step's code is returned; success is 0, which is why
// the plain if tests work.
int32_t CEkFaceLandmarkNet::construct(const XSFaceHandleConfig& config,
                                      const EkFaceModelVersion& version,
                                      EkFaceLandmarkScheme scheme)
{
    if (!m_model)
        return EkFaceNetNoData;
    const int32_t created = m_network.create(m_model, m_length, config.landmarkThreads, -1, -1,
                                             EkFaceLandmarkNoInterpreter, EkFaceLandmarkNoSession);
    if (created != EkFaceNetOk)
        return created;
    if (const int32_t named = chooseNames(version, scheme))
        return named;
    if (const int32_t found = m_network.findInput(m_inputName))
        return found;
    struct Output {
        const std::string& name;
        // Points at the member itself, so findOutput fills the count that the predictions check
        // later.
        int32_t* count;
        bool (*readable)(int32_t);
    };
    const Output outputs[] = {
        {m_landmarkName, &m_landmarkCount, landmarkCountReadable},
        {m_extraName, &m_extraCount, [](int32_t n) { return n >= kEkFaceExtraLandmarkValues; }},
        {m_angleName, &m_angleCount, [](int32_t n) { return n >= 3; }},
        {m_confidenceName, &m_confidenceCount, [](int32_t n) { return n >= 2; }},
    };
    for (const Output& output : outputs) {
        if (output.name.empty())
            continue;
        if (const int32_t found = m_network.findOutput(output.name, output.count))
            return found;
        // Fewer values than a prediction reads would be read past their end.
        if (!output.readable(*output.count))
            return EkFaceNetNoOutput;
    }
    // Holds at least 212 floats, since EkReorderLandmarks106 writes that many: a landmark count of
    // 0 still gives 212, and 268 gives 268.
    m_reorder.assign(size_t(std::max(m_landmarkCount, kEkFaceLandmarkValues)), 0.0f);
    return EkFaceNetOk;
}

// Passes on the code of fillInput unchanged and turns a failed run into 13. Only the line size
// goes along with the image, so the crop must already have the network's input size. Outputs may
// be read only after this returned 0.
int32_t CEkFaceLandmarkNet::runOn(const uint8_t* image, int32_t lineSize, int32_t format)
{
    if (const int32_t filled = m_network.fillInput(image, lineSize, format, m_normalisation))
        return filled;
    return m_network.run() ? int32_t(EkFaceNetOk) : int32_t(EkFaceLandmarkRunFailed);
}

// Reads the output of the run just finished, so it follows a successful runOn. The order is
// reversed and radians become degrees: outputs 0.1, 0.2, 0.5 are stored as about 28.6, 11.5, 5.7.
void CEkFaceLandmarkNet::storeAngles()
{
    if (m_angleCount <= 0)
        return;
    const float* a = m_network.output(m_angleName);
    m_angles[0] = a[2] * kDegreesPerRadian;
    m_angles[1] = a[1] * kDegreesPerRadian;
    m_angles[2] = a[0] * kDegreesPerRadian;
}

int32_t CEkFaceLandmarkNet::predict(const uint8_t* image, int32_t lineSize, int32_t x0, int32_t y0,
                                    float scale, float* points, int32_t format)
{
    if (!points || !image)
        return EkFaceNetNoData;
    // Refuses a network with only the extra points before any work is done, as its landmark count
    // is 0.
    if (m_landmarkCount < kEkFaceLandmarkValues)
        return EkFaceNetNoOutput;
    if (const int32_t ran = runOn(image, lineSize, format))
        return ran;
    const SEkLandmarkCrop crop{float(inputWidth()), float(inputHeight()), scale, float(x0),
                               float(y0)};
    EkReorderLandmarks106(m_network.output(m_landmarkName), m_reorder.data());
    EkMapLandmarks(m_reorder.data(), 106, crop, points);
    storeAngles();
    return EkFaceNetOk;
}

int32_t CEkFaceLandmarkNet::predictWithExtra(const uint8_t* image, int32_t lineSize, int32_t x0,
                                             int32_t y0, float scale, float* points,
                                             float* extraPoints, int32_t format)
{
    if (!points || !extraPoints || !image)
        return EkFaceNetNoData;
    // Both outputs are named only in mode 240, so the other modes end here without a run.
    if (m_landmarkCount < kEkFaceLandmarkValues || m_extraCount < kEkFaceExtraLandmarkValues)
        return EkFaceNetNoOutput;
    if (const int32_t ran = runOn(image, lineSize, format))
        return ran;
    const SEkLandmarkCrop crop{float(inputWidth()), float(inputHeight()), scale, float(x0),
                               float(y0)};
    EkMapLandmarksWithExtra(m_network.output(m_landmarkName), m_network.output(m_extraName), crop,
                            m_reorder.data(), points, extraPoints);
    storeAngles();
    return EkFaceNetOk;
}

int32_t CEkFaceLandmarkNet::predictCentred(const uint8_t* image, int32_t lineSize, int32_t x0,
                                           int32_t y0, float scale, float* points,
                                           int32_t pointCapacity, int32_t format,
                                           float* confidence)
{
    if (!points || !image)
        return EkFaceNetNoData;
    // Gives the floats that EkMapCentredLandmarks will write for an output: 212 for a count of
    // 212, but 268 for 268 or 300, as longer outputs are cut to 134 points.
    const auto needed = [](int32_t count) {
        return count == kEkFaceLandmarkValues ? count : kEkFaceExtraLandmarkValues;
    };
    // The caller's array must hold what the outputs give: never written past.
    if ((!m_landmarkName.empty() && needed(m_landmarkCount) > pointCapacity) ||
        (!m_extraName.empty() && needed(m_extraCount) > pointCapacity))
        return EkFaceNetNoData;
    // Cleared before the run, so a failed run or a network without a confidence output leaves 0
    // and not the caller's old value.
    if (confidence)
        *confidence = 0;
    if (const int32_t ran = runOn(image, lineSize, format))
        return ran;
    const SEkLandmarkCrop crop{float(inputWidth()), float(inputHeight()), scale, float(x0),
                               float(y0)};
    if (!m_landmarkName.empty())
        EkMapCentredLandmarks(m_network.output(m_landmarkName), m_landmarkCount, crop,
                              m_reorder.data(), points);
    if (!m_extraName.empty())
        EkMapCentredLandmarks(m_network.output(m_extraName), m_extraCount, crop, m_reorder.data(),
                              points);
    storeAngles();
    if (m_confidenceCount > 0 && confidence) {
        // Softmax over two classes, giving the share of the second: values 0 and 2 give 7.39 / (1
        // + 7.39), about 0.88.
        const float* c = m_network.output(m_confidenceName);
        *confidence = std::exp(c[1]) / (std::exp(c[0]) + std::exp(c[1]));
    }
    return EkFaceNetOk;
}

// A prediction that fails does not touch the stored angles, so these can still belong to an
// earlier crop; check the prediction's status first.
void CEkFaceLandmarkNet::angles(float* first, float* second, float* third) const
{
    const bool present = m_angleCount > 0;
    *first = present ? m_angles[0] : 0.0f;
    *second = present ? m_angles[1] : 0.0f;
    *third = present ? m_angles[2] : 0.0f;
}
