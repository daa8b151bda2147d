#pragma once

#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnSchedule.h"

#include <memory>
#include <string>
#include <vector>

class CXnBackend;

// Gives every tensor of the list that has no backend yet memory of
// `backend`: Separate for inputs, constants, trainable tensors and handle
// tensors, else Dynamic. False at the first refusal.
bool XnAcquireTensors(CXnBackend* backend, const std::vector<CXnTensor*>& tensors);

// The ops of one scheduled path on one backend, the CPU backend as backup.
// Prepared once: shapes, executions, memory (given back after an input's
// last consumer), constants computed; then run any number of times.
class CXnPipeline : public CXnRefCountedObjBase {
public:
    class Unit {
    public:
        Unit(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
             const std::vector<CXnTensor*>& outputs);
        ~Unit();
        Unit(const Unit&) = delete;
        Unit& operator=(const Unit&) = delete;

        CXnErrorCode Prepare(CXnBackend* backend, CXnBackend* backup);

        std::string name;
        std::string typeName;
        std::string backendName;
        CXnExecution* execution = nullptr; // counted
        int32_t type = 0;
        std::vector<CXnTensor*> inputs;
        std::vector<CXnTensor*> outputs;
        const xn::Op* op; // cleared once prepared
        bool constant = false;

    private:
        bool CreateExecution(CXnBackend* first, CXnBackend* second, CXnBackend* backup);
        CXnErrorCode DropExecution(CXnErrorCode code);
    };

    // The backends are not counted: the session owns them.
    CXnPipeline(const std::vector<CXnScheduleUnit>& units, CXnBackend* backend,
                CXnBackend* backupBackend);

    CXnErrorCode Prepare();
    // Runs every unit that is not constant, in order; the first failure stops.
    CXnErrorCode Execute();
    CXnErrorCode ReleaseCache();

    const std::vector<std::unique_ptr<Unit>>& units() const { return m_units; }

protected:
    ~CXnPipeline() override = default;

private:
    CXnBackend* m_backend;
    CXnBackend* m_backupBackend;
    std::vector<std::unique_ptr<Unit>> m_units;
};
