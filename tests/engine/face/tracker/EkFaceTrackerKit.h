#pragma once

// Face trackers over small networks with known behaviour, and frames of our
// generated faces: the detector scores each cell of a grid by its brightness
// (a drawn face lights its cell) and reports the cell's prior box, the
// landmark networks give fixed points with both eyes closed.

#include "engine/face/tracker/EkFaceLandmarkMapping.h"
#include "engine/face/tracker/XSFaceHandle.h"
#include "tests/engine/face/tracker/EkFacePackageFiles.h"
#include "tests/engine/face/tracker/EkFaceTestFrames.h"
#include "tests/engine/face/tracker/EkFaceTestNetworks.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SEkTestFace {
    int32_t left, top, right, bottom;
    float yaw = 0;
    int32_t seed = 1;
};
using EkTestFaceFrames = std::vector<std::vector<SEkTestFace>>;

// Landmark points in our order, unit coordinates of the crop: spread over
// [0.05, 0.95] on both axes, both eyes nearly closed.
inline std::vector<float> EkFaceTestLandmarkPoints()
{
    std::vector<float> p(212);
    for (int k = 0; k < 106; ++k) {
        p[2 * k] = 0.05f + 0.9f * float((k * 37) % 106) / 105.0f;
        p[2 * k + 1] = 0.05f + 0.9f * float(k % 11) / 10.0f;
    }
    auto set = [&p](int k, float x, float y) {
        p[2 * k] = x;
        p[2 * k + 1] = y;
    };
    set(0, 0.05f, 0.05f);
    set(1, 0.95f, 0.95f);
    // Corners, upper lid, lower lid and lid middles of each eye.
    set(52, 0.30f, 0.40f), set(55, 0.45f, 0.40f), set(53, 0.34f, 0.402f), set(54, 0.41f, 0.402f);
    set(57, 0.34f, 0.398f), set(56, 0.41f, 0.398f), set(72, 0.375f, 0.403f), set(73, 0.375f, 0.397f);
    set(58, 0.55f, 0.40f), set(61, 0.70f, 0.40f), set(59, 0.59f, 0.402f), set(60, 0.66f, 0.402f);
    set(63, 0.59f, 0.398f), set(62, 0.66f, 0.398f), set(75, 0.625f, 0.403f), set(76, 0.625f, 0.397f);
    return p;
}

// The same points in the network's own order, as a python list.
inline std::string EkFaceTestNetworkPoints(bool centred)
{
    const std::vector<float> points = EkFaceTestLandmarkPoints();
    float index[212], order[212];
    for (int k = 0; k < 106; ++k)
        index[2 * k] = index[2 * k + 1] = float(k);
    EkReorderLandmarks106(index, order);
    std::vector<float> network(212);
    for (int k = 0; k < 106; ++k)
        for (int c = 0; c < 2; ++c)
            network[2 * size_t(order[2 * k]) + size_t(c)] =
                centred ? 2 * points[2 * size_t(k) + size_t(c)] - 1 : points[2 * size_t(k) + size_t(c)];
    std::ostringstream out;
    out << "[";
    for (float v : network)
        out << v << ",";
    out << "]";
    return out.str();
}

// Packages written once per test program into one folder:
// - "video103": version 1.0.3 (the frame stretched to a 160 x 160 detector,
//   boxes tightened through the landmarks, the basic landmark pipeline),
//   4 x 4 cells;
// - "video122": version 1.2.2 (letterboxed 256 x 256 detector, the extended
//   pipeline with pose and confidence), 4 x 4 cells;
// - "tilted122": the same with a first pose angle of 25 degrees;
// - "crowd103": 1.0.3 with a 192 x 160 detector of 6 x 5 cells;
// - "refiner122": "video122" with a box refiner that keeps a bright window's
//   box and refuses a dark one;
// - "video240": scheme "240" at 1.0.3 (letterboxed, the extended pipeline
//   with the extra landmark network's 134 points on a diagonal);
// - "tiny122": 1.2.2 whose first prior is a 12-pixel box in cell 0;
// - "corrupt103": 1.0.3 whose archives are scrambled though the version says
//   they are not, so that none unpacks;
// - "failing103": 1.0.3 whose landmark network takes one channel while the
//   detector takes three, so that its runs on colour crops fail.
class CEkFaceTrackerKit {
public:
    static CEkFaceTrackerKit& instance()
    {
        static CEkFaceTrackerKit kit;
        return kit;
    }

    bool ready() const { return m_ready; }
    std::string package(const std::string& name) const { return m_files.path(name + ".pkg"); }

    // Frames of generated faces, RGBA, then through ffmpeg into `format`.
    std::vector<SEkTestFrame> frames(int32_t width, int32_t height, const EkTestFaceFrames& faces,
                                     int32_t format = 10) const
    {
        std::ostringstream request;
        request << "[";
        for (const auto& frame : faces) {
            request << "[";
            for (const SEkTestFace& f : frame)
                request << "{'box':[" << f.left << "," << f.top << "," << f.right << ","
                        << f.bottom << "],'yaw':" << f.yaw << ",'seed':" << f.seed << "},";
            request << "],";
        }
        request << "]";
        const std::string raw = m_files.path("frames.rgba");
        const std::string script = "import sys, ek_face_test_video as v\n"
                                   "open(sys.argv[1], 'wb').write(v.render(" +
                                   std::to_string(width) + ", " + std::to_string(height) + ", " +
                                   request.str() + "))\n";
        int status = 0;
        EkReadCommandOutput("PYTHONPATH=" + EkShellQuoted(pythonPath()) + " " +
                                EkPythonCommand(script, EkShellQuoted(raw)),
                            &status);
        std::string bytes;
        if (status == 0 && format != 10)
            bytes = EkReadCommandOutput("ffmpeg -v error -nostdin -f rawvideo -pix_fmt rgba -s " +
                                        std::to_string(width) + "x" + std::to_string(height) +
                                        " -i " + EkShellQuoted(raw) + " -f rawvideo -pix_fmt " +
                                        EkFfmpegPixelFormat(format) + " -");
        else if (status == 0)
            bytes = readFile(raw);
        const size_t size = EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1);
        std::vector<SEkTestFrame> out;
        for (size_t at = 0; size != 0 && at + size <= bytes.size(); at += size)
            out.push_back(EkRawFrame(bytes.substr(at, size), format, width, height));
        return out;
    }

private:
    CEkFaceTrackerKit() { m_ready = build(); }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string pythonPath()
    {
        return std::string(EkBuildPath("EK_FACE_PACKAGE_WRITER_PATH")) + ":" +
               EkBuildPath("EK_XN_PYTHON_PATH");
    }

    bool build()
    {
        const std::string points = EkFaceTestNetworkPoints(false);
        const std::string centred = EkFaceTestNetworkPoints(true);
        // A drawn face lights its cell to about 0.4 after the detector's
        // normalisation, the dark background stays near -0.9 and the
        // letterbox padding at 0.
        const std::vector<std::vector<uint8_t>> networks = EkBuildFaceTestNetworks(
            "biases = [-0.4 - 0.001 * k for k in range(30)]\n"
            "old = ('face/multibox_head/bbox_pred', 'face/multibox_head/cls_pred')\n"
            "emit_networks([\n"
            "  regions('face/Placeholder', 3, 160, 160, 4, 4, old, 4.0, biases[:16]),\n"
            "  network('input_image', 3, 32, 32, [('landmark_1/output', constant(" + points + "))]),\n"
            "  regions('input_image', 3, 256, 256, 4, 4, ('boxes', 'scores'), 4.0, biases[:16]),\n"
            "  network('input_image', 3, 32, 32, [('landmarks', constant(" + centred + ")),\n"
            "      ('angles', constant([0, 0, 0])), ('scores', constant([0, 2]))]),\n"
            "  network('input_image', 3, 32, 32, [('landmarks', constant(" + centred + ")),\n"
            "      ('angles', constant([25, 0, 0])), ('scores', constant([0, 2]))]),\n"
            "  regions('face/Placeholder', 3, 160, 192, 6, 5, old, 4.0, [-0.4 - 0.01 * k for k in range(30)]),\n"
            "  network('input_image', 1, 32, 32, [('landmark_1/output', constant(" + points + "))]),\n"
            // Regressions that take the window (the box and its 0.075
            // margins) back to the box.
            "  network('input_data', 1, 16, 16, [('y_bbox_pred', constant(\n"
            "      [0.075 / 1.15, 0.075 / 1.15, -0.075 / 1.15, -0.075 / 1.15])),\n"
            "      ('y_cls_prob', mean([-1, 1, 0], [0.5, 0.5, 0]))]),\n"
            "  network('input_image', 3, 32, 32, [('landmarks', constant(" + centred + ")),\n"
            "      ('scores', constant([0, 2])), ('angles', constant([0, 0, 0]))]),\n"
            "  network('input_image', 3, 32, 32, [('extra_landmarks', constant(\n"
            "      [v for k in range(134) for v in (-0.5 + k / 134, 0.5 - k / 134)]))]),\n"
            "])\n");
        if (networks.size() != 10)
            return false;
        const char* names[] = {"det103", "lm103",  "det122", "lm122", "lm122tilted",
                               "crowd",  "lmfail", "refiner", "lm240", "extra240"};
        for (size_t i = 0; i < networks.size(); ++i) {
            std::ofstream out(m_files.path(names[i]), std::ios::binary);
            out.write(reinterpret_cast<const char*>(networks[i].data()), std::streamsize(networks[i].size()));
        }
        return m_files.write(
            "def net(name): return open(at(name), 'rb').read()\n"
            "def cells(cols, rows):\n"
            "    return [v for k in range(cols * rows) for v in\n"
            "            ((k % cols + 0.5) / cols, (k // cols + 0.5) / rows, 1 / cols, 1 / rows)]\n"
            "write_package(at('video103.pkg'), version=(1, 0, 3), detector=net('det103'),\n"
            "              landmark=net('lm103'), priors=cells(4, 4))\n"
            "write_package(at('failing103.pkg'), version=(1, 0, 3), detector=net('det103'),\n"
            "              landmark=net('lmfail'), priors=cells(4, 4))\n"
            "write_package(at('corrupt103.pkg'), version=(1, 0, 3), detector=net('det103'),\n"
            "              landmark=net('lm103'), priors=cells(4, 4), scramble_override=True)\n"
            "write_package(at('crowd103.pkg'), version=(1, 0, 3), detector=net('crowd'),\n"
            "              landmark=net('lm103'), priors=cells(6, 5))\n"
            "for name, landmark in (('video122', 'lm122'), ('tilted122', 'lm122tilted')):\n"
            "    write_package(at(name + '.pkg'), version=(1, 2, 2), detector=net('det122'),\n"
            "                  landmark=net(landmark), priors=cells(4, 4), scheme='106')\n"
            "write_package(at('refiner122.pkg'), version=(1, 2, 2), detector=net('det122'),\n"
            "              landmark=net('lm122'), priors=cells(4, 4), scheme='106',\n"
            "              refiner=net('refiner'))\n"
            "write_package(at('video240.pkg'), version=(1, 0, 3), detector=net('det122'),\n"
            "              landmark=net('lm240'), priors=cells(4, 4), scheme='240',\n"
            "              extra_landmark=net('extra240'))\n"
            "tiny = cells(4, 4)\n"
            "tiny[:4] = [12 / 256, 12 / 256, 12 / 256, 12 / 256]\n"
            "write_package(at('tiny122.pkg'), version=(1, 2, 2), detector=net('det122'),\n"
            "              landmark=net('lm122'), priors=tiny, scheme='106')\n");
    }

    CEkFacePackageFiles m_files;
    bool m_ready = false;
};
