/*
 * Keeps one table from backend type to creator for the whole process and makes backends through
 * it. Each lookup first makes sure that the CPU creator has been entered, so type 0 needs no
 * registration by the caller. Only that entry is guarded by call_once; other insertions must not
 * overlap with lookups.
 */
#include "engine/inference/runtime/XnBackend.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnCpuBackend.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

std::map<int32_t, std::unique_ptr<CXnBackendCreator>>& BackendCreators()
{
    // A function-local static, so the table exists even when an insertion comes from another
    // static initialiser.
    static std::map<int32_t, std::unique_ptr<CXnBackendCreator>> creators;
    return creators;
}

} // namespace

const char* XnBackendTypeName(int32_t type)
{
    static const char* const names[] = {"CPU",    "AUTO",   "METAL",  "MPS",
                                        "OPENCL", "OPENGL", "VULKAN", "NN"};
    return type >= 0 && type < int32_t(sizeof names / sizeof names[0]) ? names[type] : "";
}

bool XnInsertBackendCreator(int32_t type, CXnBackendCreator* creator)
{
    // Owned before the insertion, so a creator refused for a taken type is still deleted.
    std::unique_ptr<CXnBackendCreator> owned(creator);
    return BackendCreators().emplace(type, std::move(owned)).second;
}

const CXnBackendCreator* XnGetBackendCreator(int32_t type)
{
    static std::once_flag cpuRegistered;
    std::call_once(cpuRegistered,
                   [] { XnInsertBackendCreator(XnBackendCPU, new CXnCpuBackendCreator); });
    const auto found = BackendCreators().find(type);
    return found == BackendCreators().end() ? nullptr : found->second.get();
}

CXnBackend* XnCreateBackend(const CXnBackendInfo& info)
{
    const CXnBackendCreator* creator = XnGetBackendCreator(info.type);
    if (!creator) {
        EkDebugLogError("Failed to get backend creator! type=%d", info.type);
        return nullptr;
    }
    CXnBackend* backend = creator->OnCreate(info);
    if (!backend)
        EkDebugLogError("Failed to create backend! type = %d", info.type);
    return backend;
}
