#pragma once

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Face model packages written by tools/build/ek_face_package_writer.py into a
// folder of their own. Scripts see `folder` and the model contents DETECTOR,
// LANDMARK, REFINER and EXTRA (EkFacePackageModelBytes) and PRIORS.
class CEkFacePackageFiles {
public:
    CEkFacePackageFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ek_face_package_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }
    ~CEkFacePackageFiles()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    CEkFacePackageFiles(const CEkFacePackageFiles&) = delete;
    CEkFacePackageFiles& operator=(const CEkFacePackageFiles&) = delete;

    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    // Runs `script` after the prelude; true when it succeeded.
    bool write(const std::string& script) const
    {
        const std::string prelude = "import os, sys\n"
                                    "from ek_face_package_writer import *\n"
                                    "folder = sys.argv[1]\n"
                                    "def at(name): return os.path.join(folder, name)\n"
                                    "def model(seed, n): return bytes((i * seed + 1) % 256 for i in range(n))\n"
                                    "DETECTOR, LANDMARK, REFINER, EXTRA = (model(s, 700) for s in (7, 11, 13, 17))\n"
                                    "PRIORS = [0.25, 0.5, 0.125, 0.75] * 3\n";
        int status = 0;
        EkReadCommandOutput("PYTHONPATH=" + EkShellQuoted(EkBuildPath("EK_FACE_PACKAGE_WRITER_PATH")) +
                                " " + EkPythonCommand(prelude + script, EkShellQuoted(m_folder)),
                            &status);
        return status == 0;
    }

private:
    std::string m_folder;
};

// The model contents the scripts call DETECTOR (7), LANDMARK (11), REFINER (13)
// and EXTRA (17).
inline std::vector<char> EkFacePackageModelBytes(int seed)
{
    std::vector<char> bytes(700);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * size_t(seed) + 1) % 256);
    return bytes;
}
