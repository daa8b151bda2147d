#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CXnTensor;
namespace xn {
struct Op;
}

// Works out the output shapes of one kind of op from its inputs. Holds no
// state: one object serves every op of its types on every thread.
class CXnSizeComputer {
public:
    virtual ~CXnSizeComputer() = default;
    // True when the outputs' shapes are set, false when the op cannot be sized.
    virtual bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                               const std::vector<CXnTensor*>& outputs) const = 0;

    // Sizes the outputs through the op type's registered computer, or, for an
    // unregistered type with inputs and exactly one output, gives the output
    // input 0's shape, element type and layout. Otherwise logs "Can't compute
    // size for %d, name=%s!" and gives false.
    static bool ComputeOutputSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                  const std::vector<CXnTensor*>& outputs);
};

// The process-wide size computers by op type; it owns them. Made on first
// use with the runtime's own computers entered, so that none is lost when
// the runtime is linked statically.
class CXnSizeComputerRegistry {
public:
    static CXnSizeComputerRegistry& Get();

    // Enters the computer unless the type has one already (then the first
    // stays and this one is deleted, without a message).
    void Insert(CXnSizeComputer* computer, int32_t opType);
    const CXnSizeComputer* Find(int32_t opType) const;

private:
    CXnSizeComputerRegistry() = default;
    std::map<int32_t, std::unique_ptr<CXnSizeComputer>> m_computers;
};
