#pragma once

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <cstring>
#include <string>
#include <vector>

// Runs a python3 script over the model builder (tests/support/python) and the
// generated Python schema, and returns what it writes to standard output:
// `emit(bytes)` writes a model buffer there. The test target gives the two
// folders as the build path EK_XN_PYTHON_PATH and depends on ek_xn_schema_python.
inline std::string XnRunModelScript(const std::string& script, int* status = nullptr)
{
    const std::string prelude = "import sys\n"
                                "import numpy as np\n"
                                "from xn_model_builder import *\n"
                                "import xn_numpy_reference as reference\n"
                                "def emit(data):\n"
                                "    sys.stdout.buffer.write(data)\n";
    return EkReadCommandOutput(std::string("PYTHONPATH='") + EkBuildPath("EK_XN_PYTHON_PATH") +
                                   "' " + EkPythonCommand(prelude + script),
                               status);
}

// Reads consecutive arrays out of what a script emitted; a short read gives
// zeros (and AllRead tells).
class XnEmittedArrays {
public:
    explicit XnEmittedArrays(std::string bytes) : m_bytes(std::move(bytes)) {}

    template <typename T>
    std::vector<T> Next(size_t count)
    {
        std::vector<T> values(count);
        if (count > 0 && m_offset + count * sizeof(T) <= m_bytes.size())
            std::memcpy(values.data(), m_bytes.data() + m_offset, count * sizeof(T));
        m_offset += count * sizeof(T);
        return values;
    }
    bool AllRead() const { return m_offset == m_bytes.size(); }

private:
    std::string m_bytes;
    size_t m_offset = 0;
};
