#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What a reverberator is built from: percentages, dB and milliseconds.
struct SEkReverbShape {
    double sampleRate;
    double wetGainDb;
    double roomScale;
    double reverberance;
    double damping;
    double stereoDepth;
    double preDelayMs;
};

// One channel's reverberator: a pre-delay FIFO feeding one filter array
// (two with a stereo depth), each of eight damped combs in parallel followed
// by four all-passes in series.
class CEkReverberator {
public:
    static constexpr size_t kBlock = 1024;

    explicit CEkReverberator(const SEkReverbShape& shape);

    size_t arrayCount() const { return m_arrays.size(); }
    // Takes up to kBlock samples and fills output(k) of every array with as
    // many wet samples.
    void process(const float* input, size_t count);
    const float* output(size_t array) const { return m_arrays[array].output.data(); }

private:
    struct SComb {
        std::vector<float> buffer;
        size_t position = 0;
        float store = 0;
    };
    struct SAllPass {
        std::vector<float> buffer;
        size_t position = 0;
    };
    struct SFilterArray {
        SComb combs[8];
        SAllPass allPasses[4];
        std::vector<float> output;
    };

    float feedback;
    float damping;
    float gain;
    // Unread input from m_fifoStart on, the pre-delay's zeros first.
    std::vector<float> m_fifo;
    size_t m_fifoStart = 0;
    std::vector<SFilterArray> m_arrays;
};
