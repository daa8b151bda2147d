/*
 * Runs one face network, from borrowed model bytes to float outputs. The calls build on each
 * other: create makes interpreter and session, findInput records the input's size and allocates
 * the host tensor, fillInput converts an image into that tensor, and run copies it to the session
 * and executes. Outputs are then read by name straight from the session's tensors. Failures come
 * back as status codes, with the two creation codes chosen by the caller.
 */
#include "engine/face/tracker/EkFaceNetworkSession.h"

#include "engine/core/text/EkStringList.h"
#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnSession.h"
#include "engine/inference/runtime/XnTensor.h"

// The runtime's objects are given back through their own release() instead of delete; the
// overloads let one deleter type serve all three pointers.
void CEkFaceNetworkSession::Released::operator()(CXnInterpreter* object) const
{
    object->release();
}
void CEkFaceNetworkSession::Released::operator()(CXnSession* object) const
{
    object->release();
}
void CEkFaceNetworkSession::Released::operator()(CXnTensor* object) const
{
    object->release();
}

CEkFaceNetworkSession::CEkFaceNetworkSession()
{
    m_config.backendType = XnBackendCPU;
    m_config.threadCount = 1;
}

CEkFaceNetworkSession::~CEkFaceNetworkSession()
{
    // The session was made by the interpreter and the host tensor from a session input, so each
    // goes before what it was made from.
    m_hostInput.reset();
    m_session.reset();
    m_interpreter.reset();
}

int32_t CEkFaceNetworkSession::create(const void* model, uint64_t length, int32_t threads,
                                      int32_t inputWidth, int32_t inputHeight,
                                      int32_t interpreterFailed, int32_t sessionFailed)
{
    XnRegisterCpuOps();
    // Stored before the interpreter is created, because the callbacks below fetch both through
    // this object. They hold its address, which is one reason it must not be copied.
    m_model = model;
    m_length = length;
    // The model bytes are borrowed from the package, which outlives the network.
    m_interpreter.reset(CXnInterpreter::CreateFromBuffer(
        this, [](void* self) { return static_cast<CEkFaceNetworkSession*>(self)->m_model; },
        [](void* self) { return static_cast<CEkFaceNetworkSession*>(self)->m_length; },
        [](void*) {}));
    if (!m_interpreter)
        return interpreterFailed;
    m_config.threadCount = EkClampNetworkThreads(threads);
    m_config.inputWidth = inputWidth;
    m_config.inputHeight = inputHeight;
    m_session.reset(m_interpreter->CreateSession(m_config));
    return m_session ? EkFaceNetOk : sessionFailed;
}

int32_t CEkFaceNetworkSession::findInput(const std::string& name)
{
    // Needs a session from a successful create; the pointer is used without a test.
    m_input = m_session->GetInput(name.c_str());
    if (!m_input)
        return EkFaceNetNoInput;
    // Channels-last dimensions are batch, height, width, channels; otherwise channels come second.
    // A 64 by 48 colour input is 1, 48, 64, 3 in the first case and 1, 3, 48, 64 in the second,
    // and both give height 48, width 64, channels 3.
    const bool channelsLast = XnIsChannelLast(m_input->layout);
    m_inputHeight = m_input->dim[channelsLast ? 1 : 2].extent;
    m_inputWidth = m_input->dim[channelsLast ? 2 : 3].extent;
    m_inputChannels = m_input->dim[channelsLast ? 3 : 1].extent;
    // Channels-last whatever the network's own layout, as the converters write interleaved pixels;
    // the copy in run bridges the two.
    m_hostInput.reset(new CXnTensor(m_input, CXnTensorLayout::NHWC, true));
    return EkFaceNetOk;
}

int32_t CEkFaceNetworkSession::findOutput(const std::string& name, int32_t* count)
{
    const CXnTensor* output = m_session->GetOutput(name.c_str());
    if (!output)
        return EkFaceNetNoOutput;
    // output() hands the values out as floats, so another element type is refused here. The count
    // is left untouched on failure.
    if (output->type.code != CXnElementType::Float)
        return EkFaceNetNotFloat;
    *count = int32_t(EkTensorElementCount(output));
    return EkFaceNetOk;
}

size_t CEkFaceNetworkSession::outputCount() const
{
    return m_session ? m_session->GetOutputMap().size() : 0;
}

int32_t CEkFaceNetworkSession::fillInput(const uint8_t* image, int32_t lineSize, int32_t format,
                                         const SEkFaceInputNormalisation& n)
{
    const bool fourByte = EkIsFourBytePixelFormat(format);
    if (!fourByte && format != 0 && format != 4 && format != 5)
        return EkFaceNetBadFormat;
    // Floats the converter will write: three per pixel for four-byte formats, one for luma. A 112
    // by 112 colour image needs 37632 values, or 150528 bytes. A colour image on a one-channel
    // input fails this test before anything is written. The 64-bit product avoids integer
    // overflow.
    const int64_t needed = int64_t(m_inputWidth) * m_inputHeight * (fourByte ? 3 : 1);
    if (!m_hostInput || !m_hostInput->host || m_hostInput->size() < needed * int64_t(sizeof(float)))
        return EkFaceNetBadFormat;
    float* tensor = static_cast<float*>(m_hostInput->host);
    if (format == 10)
        EkPixelsToTensorRGBA(image, lineSize, m_inputWidth, m_inputHeight, tensor, n.colourMean,
                             n.colourScale);
    else if (format == 9)
        EkPixelsToTensorARGB(image, lineSize, m_inputWidth, m_inputHeight, tensor, n.colourMean,
                             n.colourScale);
    else if (format == 11)
        EkPixelsToTensorBGRA(image, lineSize, m_inputWidth, m_inputHeight, tensor, n.colourMean,
                             n.colourScale);
    else
        EkBytesToTensor(image, lineSize, m_inputWidth, m_inputHeight, tensor, n.greyMean,
                        n.greyScale);
    return EkFaceNetOk;
}

bool CEkFaceNetworkSession::run()
{
    // Sends whatever the host tensor holds, so findInput and fillInput must have succeeded before.
    m_input->CopyFromHostTensor(m_hostInput.get());
    return m_session->Run() == CXnErrorCode::NoError;
}

const float* CEkFaceNetworkSession::output(const std::string& name) const
{
    // Points into the session's tensor without copying, and needs an existing session, unlike
    // outputTensor, which gives null without one.
    const CXnTensor* tensor = m_session->GetOutput(name.c_str());
    return tensor ? static_cast<const float*>(tensor->host) : nullptr;
}

const CXnTensor* CEkFaceNetworkSession::outputTensor(const std::string& name) const
{
    return m_session ? m_session->GetOutput(name.c_str()) : nullptr;
}

int64_t EkTensorElementCount(const CXnTensor* tensor)
{
    // A type smaller than a whole byte gives 0 here, which would otherwise be a division by zero.
    // For floats, 848 bytes are 212 elements.
    const int64_t bytes = tensor->type.bytes();
    return bytes > 0 ? tensor->size() / bytes : 0;
}

std::string EkFaceTensorName(const CEkStringList& names, size_t index)
{
    if (index >= names.size())
        return std::string();
    // Kept in a local so that its data lives until the string has copied it.
    const CEkByteArray utf8 = names[index].toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}
