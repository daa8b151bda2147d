#include "engine/inference/runtime/XnSchedule.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnOpGraph.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <set>

namespace {

using OpList = flatbuffers::Vector<flatbuffers::Offset<xn::Op>>;

class OpNodeDef : public Dag::NodeDef<const xn::Op*> {
public:
    std::shared_ptr<Dag::Node<const xn::Op*>> MakeNode(const xn::Op* op) const override
    {
        return std::make_shared<Dag::Node<const xn::Op*>>(op);
    }
};

// The config's type, AUTO resolved to the first registered of types 2 to 7,
// or the backup type when the type has no creator.
int32_t ResolveBackendType(const CXnScheduleConfig& config)
{
    int32_t type = config.backendType;
    if (type == XnBackendAuto) {
        for (int32_t candidate = XnBackendMetal; candidate <= XnBackendNN; ++candidate) {
            if (XnGetBackendCreator(candidate)) {
                type = candidate;
                break;
            }
        }
    }
    if (!XnGetBackendCreator(type)) {
        EkDebugLogError("Can't find type=%d backend, use %d instead", type,
                        int32_t(config.backupBackendType));
        type = int32_t(config.backupBackendType);
    }
    return type;
}

std::vector<CXnTensor*> TensorsAt(const flatbuffers::Vector<int32_t>* indexes,
                                  const std::vector<std::pair<int32_t, XnTensorHolder>>& tensors)
{
    std::vector<CXnTensor*> picked;
    if (indexes) {
        for (const int32_t index : *indexes)
            picked.push_back(tensors[size_t(index)].second.get());
    }
    return picked;
}

std::vector<CXnScheduleUnit>
XnScheduleUnits(const xn::XnModel* model, const CXnScheduleConfig& config,
                const std::vector<std::pair<int32_t, XnTensorHolder>>& tensors)
{
    std::vector<CXnScheduleUnit> units;
    for (const xn::Op* op : XnScheduleGenerateOps(model, config))
        units.push_back({op, TensorsAt(op->inputs(), tensors), TensorsAt(op->outputs(), tensors)});
    return units;
}

void Insert(std::set<int32_t>* set, const flatbuffers::Vector<int32_t>* indexes)
{
    if (indexes)
        set->insert(indexes->begin(), indexes->end());
}

// An Input op's tensor takes its declared shape, the config's width and
// height overriding a 4-dimensional one; false when an extent stays unknown.
// A shape of more dimensions than a tensor holds leaves it with none.
bool DescribeInput(const xn::Op* op, CXnTensor* tensor, const CXnScheduleConfig& config)
{
    const xn::XnInputParams* params = op->params_as_XnInputParams();
    bool known = true;
    const auto* dims = params->dims();
    tensor->dimensions = dims ? int32_t(dims->size()) : 0;
    if (tensor->dimensions > CXnTensor::kMaxDimensions) {
        EkDebugLogError("Input %s has %d dimensions, more than %d!",
                        op->name() ? op->name()->c_str() : "", tensor->dimensions,
                        CXnTensor::kMaxDimensions);
        tensor->dimensions = 0;
        return false;
    }
    for (int32_t j = 0; j < tensor->dimensions; ++j) {
        int32_t extent = dims->Get(flatbuffers::uoffset_t(j));
        if (j == 0 && extent == -1)
            extent = 1;
        else if (extent < 0)
            known = false;
        tensor->dim[j].extent = extent;
    }
    const bool channelLast = params->data_format() == xn::XnDataFormat_NHWC;
    if (tensor->dimensions == 4) {
        if (config.inputWidth > 0)
            tensor->dim[channelLast ? 2 : 3].extent = config.inputWidth;
        if (config.inputHeight > 0)
            tensor->dim[channelLast ? 1 : 2].extent = config.inputHeight;
    }
    XnSetElementTypeFromDataType(tensor, params->data_type());
    tensor->layout = XnLayoutFromDataFormat(params->data_format());
    return known;
}

} // namespace

int XnScheduleFindOpIndex(const std::string& name, const xn::XnModel* model)
{
    const OpList* ops = model->ops();
    for (flatbuffers::uoffset_t i = 0; ops && i < ops->size(); ++i) {
        const flatbuffers::String* opName = ops->Get(i)->name();
        if (opName && opName->str() == name)
            return int(i);
    }
    return -1;
}

std::vector<const xn::Op*> XnScheduleCollectOps(const xn::XnModel* model, int first, int end)
{
    std::vector<const xn::Op*> collected;
    const OpList* ops = model->ops();
    for (int i = first; i < end; ++i) {
        const xn::Op* op = ops->Get(flatbuffers::uoffset_t(i));
        if (op->type() != XnOpType_Input && (op->inputs() || op->outputs()) && op->name())
            collected.push_back(op);
    }
    return collected;
}

std::vector<std::vector<const xn::Op*>> XnScheduleComputePaths(const xn::XnModel* model,
                                                               const CXnScheduleConfig& config)
{
    const size_t n = std::max(config.beginOps.size(), config.endOps.size());
    std::vector<std::string> beginNames = config.beginOps;
    std::vector<std::string> endNames = config.endOps;
    beginNames.resize(n);
    endNames.resize(n);
    const int opCount = int(model->ops()->size());
    std::vector<std::vector<const xn::Op*>> paths;
    for (size_t i = 0; i < n; ++i) {
        int begin = 0;
        if (!beginNames[i].empty()) {
            begin = XnScheduleFindOpIndex(beginNames[i], model);
            if (begin < 0) {
                EkDebugLogError("Can't find op '%s' as start op!", beginNames[i].c_str());
                begin = 0;
            }
        }
        int end = opCount;
        if (!endNames[i].empty()) {
            const int found = XnScheduleFindOpIndex(endNames[i], model);
            if (found >= 0)
                end = found + 1;
            else
                EkDebugLogError("Can't find op '%s' as end op!", endNames[i].c_str());
        }
        if (end < begin) {
            EkDebugLogError("op order incorrect end op '%s' before begin op '%s', please check!",
                            endNames[i].c_str(), beginNames[i].c_str());
            continue;
        }
        paths.push_back(XnScheduleCollectOps(model, begin, end));
    }
    return paths;
}

std::vector<const xn::Op*> XnScheduleGenerateOps(const xn::XnModel* model,
                                                 const CXnScheduleConfig& config)
{
    std::vector<const xn::Op*> order;
    if (config.beginOps.empty() && config.endOps.empty()) {
        for (const xn::Op* op : *model->ops()) {
            if (op->type() != XnOpType_Input)
                order.push_back(op);
        }
        return order;
    }
    Dag::Graph<const xn::Op*> graph;
    const OpNodeDef def;
    for (const auto& path : XnScheduleComputePaths(model, config)) {
        std::shared_ptr<Dag::Node<const xn::Op*>> previous;
        for (const xn::Op* op : path) {
            std::shared_ptr<Dag::Node<const xn::Op*>> node = graph.AddNode(op, def);
            if (previous)
                graph.AddEdge(previous, node);
            previous = node;
        }
    }
    if (!graph.TopologicalSort(&order)) {
        EkDebugLogError("op graph have cycle, schedule failed!");
        order.clear();
    }
    return order;
}

bool XnScheduleInitTensors(std::vector<std::pair<int32_t, XnTensorHolder>>* tensors,
                           const xn::XnModel* model, const CXnScheduleConfig& config)
{
    const auto* names = model->tensor_names();
    for (flatbuffers::uoffset_t i = 0; names && i < names->size(); ++i) {
        auto* tensor = new CXnTensor(4, CXnTensorLayout::NCHW);
        XnSetElementTypeFromDataType(tensor, 1);
        tensors->emplace_back(0, XnTensorHolder(tensor));
    }
    bool ready = true;
    for (const xn::Op* op : *model->ops()) {
        if (op->type() == XnOpType_Input)
            ready =
                DescribeInput(op, (*tensors)[size_t(op->outputs()->Get(0))].second.get(), config) &&
                ready;
    }
    return ready;
}

CXnScheduleInfo XnSchedule(const xn::XnModel* model, const std::vector<CXnScheduleConfig>& configs)
{
    CXnScheduleInfo info;
    if (!model->ops()) {
        EkDebugLogError("Invalid net for schedule!");
        return info;
    }
    if (configs.empty())
        return info;
    info.readyForPrepare = XnScheduleInitTensors(&info.tensors, model, configs[0]);
    for (const CXnScheduleConfig& config : configs) {
        CXnSchedulePath path;
        path.backend.type = ResolveBackendType(config);
        path.backend.threadCount = config.threadCount;
        path.backend.config = config.backendConfig;
        path.units = XnScheduleUnits(model, config, info.tensors);
        info.paths.push_back(std::move(path));
    }

    std::set<int32_t> produced, consumed;
    for (const CXnSchedulePath& path : info.paths) {
        for (const CXnScheduleUnit& unit : path.units) {
            Insert(&produced, unit.op->outputs());
            Insert(&consumed, unit.op->inputs());
        }
    }
    std::set<int32_t> outputIndexes, inputIndexes;
    for (const int32_t index : produced) {
        if (!consumed.count(index))
            outputIndexes.insert(index);
    }
    for (const int32_t index : consumed) {
        if (!produced.count(index))
            inputIndexes.insert(index);
    }

    const auto* names = model->tensor_names();
    std::map<std::string, int32_t> indexByName;
    for (flatbuffers::uoffset_t i = 0; names && i < names->size(); ++i)
        indexByName.emplace(names->Get(i)->str(), int32_t(i));
    for (const CXnScheduleConfig& config : configs) {
        for (const std::string& name : config.extraOutputs) {
            const auto found = indexByName.find(name);
            if (found != indexByName.end())
                outputIndexes.insert(found->second);
            else
                EkDebugLogError("Bad output name: %s", name.c_str());
        }
    }
    if (const auto* outputNames = model->output_names()) {
        for (const flatbuffers::String* name : *outputNames) {
            const auto found = indexByName.find(name->str());
            if (found != indexByName.end())
                outputIndexes.insert(found->second);
        }
    }

    auto tensorAt = [&](int32_t index) { return info.tensors[size_t(index)].second.get(); };
    for (const int32_t index : inputIndexes) {
        info.inputs.emplace(names->Get(flatbuffers::uoffset_t(index))->str(), tensorAt(index));
        tensorAt(index)->usage = CXnTensorUsage::Input;
    }
    for (const int32_t index : outputIndexes)
        info.outputs.emplace(names->Get(flatbuffers::uoffset_t(index))->str(), tensorAt(index));
    for (const xn::Op* op : *model->ops()) {
        if (const auto* inputs = op->inputs()) {
            for (const int32_t index : *inputs)
                ++info.tensors[size_t(index)].first;
        }
    }
    for (const int32_t index : outputIndexes) {
        tensorAt(index)->usage = CXnTensorUsage::Output;
        ++info.tensors[size_t(index)].first;
    }
    return info;
}
