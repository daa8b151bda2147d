#pragma once

// A video-mode face tracker over the test networks (tests/engine/face/
// tracker/EkFaceTrackerKit.h) and 640 x 360 frames of our generated faces,
// for the per-frame benchmarks.
#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include <string>
#include <vector>

// Two faces in cells of the detector's 4 x 4 grid: of the whole 640 x 360
// frame when it is stretched to the detector, of the square canvas (cells of
// 160 frame pixels) when it is letterboxed. Letterboxed, both lie in the
// second row, away from the frame's edges: the box refiner's window around
// a face at an edge reads the zeros past it, and the test refiner, which
// keeps bright windows only, would lose that face on every frame.
inline const SEkTestFrame& EkFaceBenchFrame(bool letterboxed)
{
    static const std::vector<SEkTestFrame> frames[2] = {
        CEkFaceTrackerKit::instance().frames(
            640, 360, {{{160, 90, 319, 179, 0, 1}, {320, 180, 479, 269, 0, 2}}}),
        CEkFaceTrackerKit::instance().frames(
            640, 360, {{{160, 160, 319, 319, 0, 1}, {320, 160, 479, 319, 0, 2}}})};
    return frames[letterboxed ? 1 : 0].at(0);
}

// Which frame a kit package needs.
inline bool EkFaceBenchLetterboxed(const std::string& package)
{
    return package != "video103";
}

// A tracker that has found the faces of `frame` and tracks them.
class CEkFaceBenchTracker {
public:
    explicit CEkFaceBenchTracker(const char* package)
        : m_tracker(package), m_frame(EkFaceBenchFrame(EkFaceBenchLetterboxed(package)))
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
    int32_t run(int32_t rotationCode)
    {
        const EkcImageView& view = m_frame.view;
        return XSFaceHandleDetect(&m_tracker.slot, view.planes, view.width, view.height,
                                  view.format, rotationCode, &m_faces);
    }

private:
    CEkTestTracker m_tracker;
    const SEkTestFrame& m_frame;
    std::vector<XSFaceInfo> m_faces;
};
