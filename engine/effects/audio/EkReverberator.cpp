/*
 * Builds and runs a reverberator for one channel of audio. The constructor turns the shape into
 * coefficients and buffer lengths and puts the pre-delay into the FIFO as zeros. Each process call
 * appends its input, reads equally many samples from the FIFO's front, runs them through every
 * filter array and leaves the wet result in that array's output, which the next call overwrites.
 */
#include "engine/effects/audio/EkReverberator.h"

#include <cmath>

namespace {

constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[4] = {225, 341, 441, 556};
constexpr double kReferenceRate = 44100;
constexpr double kStereoSpread = 12;
// Bytes consumed from the front before the FIFO moves its rest forward.
constexpr size_t kFifoCompactBytes = 16384;

size_t filterLength(double scale, double rate, int length, double offset)
{
    // The 0.5 rounds to the nearest sample. With scale 1, rate 1, length 1116 and offset 0.5 the
    // length is 1116 + 6 = 1122.
    return size_t(scale * rate * (length + kStereoSpread * offset) + 0.5);
}

// The filter's position moves backwards through its circular buffer.
size_t stepBack(size_t position, size_t size)
{
    return position == 0 ? size - 1 : position - 1;
}

} // namespace

CEkReverberator::CEkReverberator(const SEkReverbShape& shape)
{
    // These constants fix the ends of an exponential curve: a reverberance of 0 gives a feedback
    // of 0.3, 50 gives about 0.88 and 100 gives 0.98.
    const double a = -1 / std::log(1 - 0.3);
    const double b = 100 / (std::log(1 - 0.98) * a + 1);
    feedback = float(1 - std::exp((shape.reverberance - b) / (a * b)));
    damping = float(shape.damping / 100 * 0.3 + 0.2);
    gain = float(std::pow(10.0, shape.wetGainDb / 20) * 0.015);
    // A delay of 20 ms at 48000 Hz queues 960 zeros. As process adds and consumes the same count,
    // this backlog, and so the delay, stays constant.
    m_fifo.assign(size_t(shape.preDelayMs / 1000 * shape.sampleRate + 0.5), 0.0f);
    const double rate = shape.sampleRate / kReferenceRate;
    const double scale = shape.roomScale / 100 * 0.9 + 0.1;
    // A depth of 0 gives one array, and a depth above 0 up to 100 gives two.
    const int arrays = int(std::ceil(shape.stereoDepth / 100)) + 1;
    m_arrays.resize(size_t(arrays));
    for (int n = 0; n < arrays; ++n) {
        SFilterArray& array = m_arrays[size_t(n)];
        // The first array has offset 0. In the second the sign alternates from filter to filter,
        // so at depth 100 the first two combs are tuned as 1128 and 1176 instead of 1116 and 1188.
        double offset = n * shape.stereoDepth / 100;
        for (int i = 0; i < 8; ++i, offset = -offset)
            array.combs[i].buffer.assign(filterLength(scale, rate, kCombLengths[i], offset), 0.0f);
        for (int i = 0; i < 4; ++i, offset = -offset)
            array.allPasses[i].buffer.assign(filterLength(1, rate, kAllPassLengths[i], offset),
                                             0.0f);
        array.output.assign(kBlock, 0.0f);
    }
}

void CEkReverberator::process(const float* input, size_t count)
{
    if (m_fifoStart == m_fifo.size()) {
        m_fifo.clear();
        m_fifoStart = 0;
    }
    else if (m_fifoStart * sizeof(float) > kFifoCompactBytes) {
        m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(m_fifoStart));
        m_fifoStart = 0;
    }
    m_fifo.insert(m_fifo.end(), input, input + count);
    // Taken only after the insert, which may move the FIFO's storage.
    const float* x = m_fifo.data() + m_fifoStart;
    for (SFilterArray& array : m_arrays) {
        for (size_t s = 0; s < count; ++s) {
            float out = 0;
            for (int i = 7; i >= 0; --i) {
                SComb& comb = array.combs[i];
                const float y = comb.buffer[comb.position];
                // A one-pole low-pass in the feedback path: the new store is y * (1 - damping)
                // plus the old store * damping, so a higher damping dulls the tail faster.
                comb.store = y + (comb.store - y) * damping;
                comb.buffer[comb.position] = x[s] + comb.store * feedback;
                comb.position = stepBack(comb.position, comb.buffer.size());
                out += y;
            }
            for (int i = 3; i >= 0; --i) {
                SAllPass& pass = array.allPasses[i];
                const float y = pass.buffer[pass.position];
                // The write needs the incoming out, so it must precede the line that replaces out.
                pass.buffer[pass.position] = out + y * 0.5f;
                pass.position = stepBack(pass.position, pass.buffer.size());
                out = y - out;
            }
            array.output[s] = out * gain;
        }
    }
    // Advanced once, after the loop, because all arrays read the same input.
    m_fifoStart += count;
}
