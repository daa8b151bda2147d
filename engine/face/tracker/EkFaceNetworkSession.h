#pragma once

#include "engine/face/tracker/EkFaceTrackerRecords.h"
#include "engine/inference/runtime/XnSchedule.h"

#include <cstdint>
#include <memory>
#include <string>

class CEkStringList;
class CXnInterpreter;
class CXnSession;
class CXnTensor;

// Status codes shared by the face networks.
enum EkFaceNetworkStatus : int32_t {
    EkFaceNetOk = 0,
    EkFaceNetNoData = 1,
    EkFaceNetNoInput = 2,
    EkFaceNetNoOutput = 3,
    EkFaceNetNotFloat = 4,
    EkFaceNetBadFormat = 5,
};

// Per-channel normalisation of network inputs: colour values for the four-byte
// formats (R, G, B), grey values for the luma plane of YUV formats.
struct SEkFaceInputNormalisation {
    float colourMean[3] = {127.5f, 127.5f, 127.5f};
    float colourScale[3] = {0.0078125f, 0.0078125f, 0.0078125f};
    float greyMean = 127.5f;
    float greyScale = 0.0078125f;
};

// One face network on the inference runtime: the interpreter over borrowed
// model bytes, its session, and a channels-last host tensor the input images
// are converted into. Released host tensor first, interpreter last.
class CEkFaceNetworkSession {
public:
    CEkFaceNetworkSession();
    ~CEkFaceNetworkSession();
    CEkFaceNetworkSession(const CEkFaceNetworkSession&) = delete;
    CEkFaceNetworkSession& operator=(const CEkFaceNetworkSession&) = delete;

    // Interpreter, then session with the clamped thread count and the input
    // size override (-1: none). Returns 0, interpreterFailed or sessionFailed.
    int32_t create(const void* model, uint64_t length, int32_t threads, int32_t inputWidth,
                   int32_t inputHeight, int32_t interpreterFailed, int32_t sessionFailed);
    // Looks the input up and makes the host tensor: 0 or 2.
    int32_t findInput(const std::string& name);
    // Looks an output up: 0, 3 (absent) or 4 (not float); count is its
    // element count.
    int32_t findOutput(const std::string& name, int32_t* count);
    size_t outputCount() const;

    // Converts input height rows of input width pixels of an image into the
    // host tensor: formats 10, 9, 11 by colour, 0, 4, 5 by their luma plane.
    // 5 for any other format, and for a format whose channel count the input
    // does not have (the host tensor would be overrun).
    int32_t fillInput(const uint8_t* image, int32_t lineSize, int32_t format,
                      const SEkFaceInputNormalisation& normalisation);
    // Copies the host tensor in and runs; false when the run fails.
    bool run();
    // The float values of an output found before.
    const float* output(const std::string& name) const;
    // The session's tensor of an output; null when there is none.
    const CXnTensor* outputTensor(const std::string& name) const;

    int32_t inputWidth() const { return m_inputWidth; }
    int32_t inputHeight() const { return m_inputHeight; }
    int32_t inputChannels() const { return m_inputChannels; }
    // The thread count the session was created with.
    int32_t threadCount() const { return m_config.threadCount; }

private:
    struct Released {
        void operator()(CXnInterpreter* object) const;
        void operator()(CXnSession* object) const;
        void operator()(CXnTensor* object) const;
    };

    const void* m_model = nullptr;
    uint64_t m_length = 0;
    CXnScheduleConfig m_config;
    // Declared in creation order so that they are destroyed in reverse.
    std::unique_ptr<CXnInterpreter, Released> m_interpreter;
    std::unique_ptr<CXnSession, Released> m_session;
    std::unique_ptr<CXnTensor, Released> m_hostInput;
    CXnTensor* m_input = nullptr;
    int32_t m_inputWidth = 0;
    int32_t m_inputHeight = 0;
    int32_t m_inputChannels = 0;
};

// The name at index of a tensor-name table row; empty beyond the row.
std::string EkFaceTensorName(const CEkStringList& names, size_t index);

// Element count of a tensor: its byte size over its element size in whole bytes.
int64_t EkTensorElementCount(const CXnTensor* tensor);
