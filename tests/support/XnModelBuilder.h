#pragma once

#include "tests/support/EkTestProcess.h"

#include <string>

// Runs a python3 script over the model builder (tests/support/python) and the
// generated Python schema, and returns what it writes to standard output:
// `emit(bytes)` writes a model buffer there. The test target defines
// EK_XN_PYTHON_PATH (the two folders) and depends on ek_xn_schema_python.
inline std::string XnRunModelScript(const std::string& script, int* status = nullptr)
{
    const std::string prelude = "import sys\n"
                                "import numpy as np\n"
                                "from xn_model_builder import *\n"
                                "import xn_numpy_reference as reference\n"
                                "def emit(data):\n"
                                "    sys.stdout.buffer.write(data)\n";
    return EkReadCommandOutput(
        "PYTHONPATH='" EK_XN_PYTHON_PATH "' " + EkPythonCommand(prelude + script), status);
}
