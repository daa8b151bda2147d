#pragma once

// A video-mode face tracker over the test networks (tests/engine/face/
// tracker/EkFaceTrackerKit.h) and 640 x 360 frames of our generated faces,
// for the per-frame benchmarks.
#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The frame a kit package tracks: two faces in cells of the detector's 4 x 4
// grid, of the whole 640 x 360 frame when it is stretched to the detector
// ("video103"), of the square canvas (cells of 160 frame pixels) when it is
// letterboxed. The box refiner's faces lie side by side in the second row,
// away from the frame's edges: its window around a face at an edge reads
// the zeros past it, and the test refiner, which keeps bright windows only,
// would lose that face on every frame. The correlation trackers' faces meet
// at a corner only, so that neither window holds much of the other face.
inline const SEkTestFrame& EkFaceBenchFrame(const std::string& package)
{
    // Kept whole: a frame's view points into its own storage.
    CEkFaceTrackerKit& kit = CEkFaceTrackerKit::instance();
    static const std::vector<SEkTestFrame> stretched =
        kit.frames(640, 360, {{{160, 90, 319, 179, 0, 1}, {320, 180, 479, 269, 0, 2}}});
    static const std::vector<SEkTestFrame> letterboxed =
        kit.frames(640, 360, {{{160, 0, 319, 159, 0, 1}, {320, 160, 479, 319, 0, 2}}});
    static const std::vector<SEkTestFrame> awayFromTheEdges =
        kit.frames(640, 360, {{{160, 160, 319, 319, 0, 1}, {320, 160, 479, 319, 0, 2}}});
    if (package == "video103")
        return stretched.at(0);
    return (package == "refiner122" ? awayFromTheEdges : letterboxed).at(0);
}

// The frame turned by 180 degrees (RGBA, rows packed): read with rotation
// 180 it shows the upright picture of `frame` read with rotation 0.
inline SEkTestFrame EkFaceBenchTurnedFrame(const SEkTestFrame& frame)
{
    std::vector<uint32_t> pixels(frame.bytes.size() / 4);
    std::memcpy(pixels.data(), frame.bytes.data(), pixels.size() * 4);
    std::reverse(pixels.begin(), pixels.end());
    return EkRawFrame(std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4),
                      frame.view.format, frame.view.width, frame.view.height);
}

// A tracker that has found the faces of `frame` and tracks them.
class CEkFaceBenchTracker {
public:
    explicit CEkFaceBenchTracker(const char* package)
        : m_tracker(package), m_frame(EkFaceBenchFrame(package)),
          m_turned(EkFaceBenchTurnedFrame(m_frame))
    {
        if (m_tracker.code != 0)
            return;
        for (int i = 0; i < 3; ++i) {
            run(0);
            m_tracker.slot->waitForWorkerIdle();
        }
    }
    bool ready() const { return m_tracker.code == 0 && m_faces.size() == 2; }
    XSFaceHandle handle() const { return m_tracker.slot; }
    // Rotation code 2 (180 degrees) reads the turned frame, so that every
    // rotation shows the same upright faces.
    int32_t run(int32_t rotationCode)
    {
        const EkcImageView& view = rotationCode == 2 ? m_turned.view : m_frame.view;
        return XSFaceHandleDetect(&m_tracker.slot, view.planes, view.width, view.height,
                                  view.format, rotationCode, &m_faces);
    }

private:
    CEkTestTracker m_tracker;
    const SEkTestFrame& m_frame;
    SEkTestFrame m_turned;
    std::vector<XSFaceInfo> m_faces;
};
