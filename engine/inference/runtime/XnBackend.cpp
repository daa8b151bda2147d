#include "engine/inference/runtime/XnBackend.h"

const char* XnBackendTypeName(int32_t type)
{
    static const char* const names[] = {"CPU",    "AUTO",   "METAL",  "MPS",
                                        "OPENCL", "OPENGL", "VULKAN", "NN"};
    return type >= 0 && type < int32_t(sizeof names / sizeof names[0]) ? names[type] : "";
}
