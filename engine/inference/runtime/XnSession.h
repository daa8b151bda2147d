#pragma once

#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnSchedule.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CXnBackend;
class CXnPipeline;

// One runnable instance of a model: its tensors, one backend per backend
// type and one pipeline per scheduled path; inputs and outputs by name.
// Used by one thread at a time.
class CXnSession : public CXnRefCountedObjBase {
public:
    // Takes what it needs of the schedule (adding its own references);
    // invalid when nothing was scheduled or a backend cannot be made.
    explicit CXnSession(const CXnScheduleInfo& info);

    // The tensor of that name (owned by the session); a null name gives the
    // first in name order. Unknown names are logged and give null.
    CXnTensor* GetInput(const char* name) const;
    CXnTensor* GetOutput(const char* name) const;
    const std::map<std::string, CXnTensor*>& GetInputMap() const { return m_inputs; }
    const std::map<std::string, CXnTensor*>& GetOutputMap() const { return m_outputs; }

    // Runs every pipeline in order; the first failure's code. A session that
    // was never prepared gives NoExecution.
    CXnErrorCode Run();
    // Prepares the session; done once, when the session is made.
    CXnErrorCode Resize();
    CXnErrorCode ReleaseCache();

    bool valid() const { return m_valid; }

protected:
    ~CXnSession() override;

private:
    CXnBackend* BackendOf(const CXnBackendInfo& info);

    std::map<int32_t, CXnBackend*> m_backends;
    std::vector<CXnPipeline*> m_pipelines;
    std::vector<std::pair<int32_t, CXnTensor*>> m_tensors;
    std::map<std::string, CXnTensor*> m_inputs;
    std::map<std::string, CXnTensor*> m_outputs;
    bool m_valid = true;
    bool m_resized = false;
};
