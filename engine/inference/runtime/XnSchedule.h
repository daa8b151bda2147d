#pragma once

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How a session is made: which backend runs which ops, with which input sizes.
struct CXnScheduleConfig {
    std::vector<std::string> extraOutputs; // further tensors exposed as outputs
    int32_t backendType = XnBackendCPU;
    int32_t threadCount = 4;
    std::vector<std::string> beginOps; // names of ops where paths begin
    std::vector<std::string> endOps;   // names of ops where paths end
    uint32_t mode = 0;                 // carried, not read
    uint32_t backupBackendType = XnBackendCPU;
    const CXnBackendConfig* backendConfig = nullptr;
    int32_t inputWidth = -1;  // above 0: the width of every 4-dimensional input
    int32_t inputHeight = -1; // above 0: the height of every 4-dimensional input
};

// One op to run, with its tensors in the op's index order.
struct CXnScheduleUnit {
    const xn::Op* op = nullptr;
    std::vector<CXnTensor*> inputs;
    std::vector<CXnTensor*> outputs;
};

struct CXnSchedulePath {
    CXnBackendInfo backend;
    std::vector<CXnScheduleUnit> units;
};

struct XnReleaseTensor {
    void operator()(CXnTensor* tensor) const { tensor->release(); }
};
using XnTensorHolder = std::unique_ptr<CXnTensor, XnReleaseTensor>;

// What scheduling gives a session: the tensors (one per tensor name, with its
// use count: op inputs reading it, plus one for an output), the paths, and
// the tensors that are the session's inputs and outputs by name.
struct CXnScheduleInfo {
    std::vector<CXnSchedulePath> paths;
    std::map<std::string, CXnTensor*> inputs;
    std::map<std::string, CXnTensor*> outputs;
    std::vector<std::pair<int32_t, XnTensorHolder>> tensors;
    bool readyForPrepare = false; // every extent of every model input known
};

// The model's op order and tensors for each config. The model's op tensor
// indexes must lie within its tensor names (XnCheckModelGraph).
CXnScheduleInfo XnSchedule(const xn::XnModel* model, const std::vector<CXnScheduleConfig>& configs);

// One new tensor per tensor name, the model inputs' shapes filled in; true
// when every input extent is known.
bool XnScheduleInitTensors(std::vector<std::pair<int32_t, XnTensorHolder>>* tensors,
                           const xn::XnModel* model, const CXnScheduleConfig& config);
// The ops of one config in run order: all but Input ops in model order, or
// those between the config's begin and end ops ordered through an op graph
// (empty on a cycle).
std::vector<const xn::Op*> XnScheduleGenerateOps(const xn::XnModel* model,
                                                 const CXnScheduleConfig& config);
// One op list per (begin, end) name pair.
std::vector<std::vector<const xn::Op*>> XnScheduleComputePaths(const xn::XnModel* model,
                                                               const CXnScheduleConfig& config);
// The ops of [first, end) that are not Input ops, have an index list and a name.
std::vector<const xn::Op*> XnScheduleCollectOps(const xn::XnModel* model, int first, int end);
// The index of the first op of that name, -1 when none.
int XnScheduleFindOpIndex(const std::string& name, const xn::XnModel* model);
