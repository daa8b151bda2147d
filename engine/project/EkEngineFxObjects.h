#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkAppFxInstance;
struct IEkEffectContext;
struct IEkEffectDescriptor;

// The engine objects of one effect instance as the engine's callbacks hand
// them out: the first fields of every effect information record. The record
// holds one reference on each of its objects.
struct SEkEngineFxObjects {
    SEkEngineFxObjects() = default;
    SEkEngineFxObjects(const SEkEngineFxObjects&) = delete;
    SEkEngineFxObjects& operator=(const SEkEngineFxObjects&) = delete;
    ~SEkEngineFxObjects() { releaseObjects(); }

    // Takes the instance's engine effect name and descriptor and, when the
    // descriptor's flags contain the context flag, its engine effect (created
    // when missing). False, the record unchanged, without a descriptor or
    // without the engine effect the flag asks for. Also lists the instance's
    // auxiliary files.
    bool take(CEkAppFxInstance* fx, int32_t contextFlag);
    // Releases the objects and clears these fields.
    void releaseObjects();

    CEkString engineEffectName;
    IEkEffectDescriptor* descriptor = nullptr;
    IEkEffectContext* engineEffect = nullptr;
    CEkAppFxInstance* instance = nullptr;
    // Media the effect draws from, which the engine plays on tracks of their
    // own.
    std::vector<CEkString> auxiliaryFiles;
};
