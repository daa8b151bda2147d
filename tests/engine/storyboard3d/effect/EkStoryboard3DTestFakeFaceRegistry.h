#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFakeFaceRegistry.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <memory>

// The built-in models of the face tracker as the detector pool will give
// them: handles per type, models imported from a file of the test's.
class CTestFakeFaceRegistry : public IEkStoryboard3DFakeFaceRegistry {
public:
    explicit CTestFakeFaceRegistry(const CEkString& file) : m_file(file) {}
    bool registerModel(bool, int32_t type, int32_t& handleSlot) override
    {
        ++registrations;
        if (handleSlot < 0)
            handleSlot = 100 + type;
        return true;
    }
    CEkStoryboard3DModel* getModel(int32_t handle, bool, uint32_t importFlags) override
    {
        lastHandle = handle;
        lastFlags = importFlags;
        if (!m_model)
            m_model = std::make_unique<CEkStoryboard3DModel>(m_file, nullptr, importFlags);
        return m_model.get();
    }
    void unregisterModel(bool, int32_t) override {}

    int registrations = 0;
    int32_t lastHandle = -1;
    uint32_t lastFlags = 0;

private:
    CEkString m_file;
    std::unique_ptr<CEkStoryboard3DModel> m_model;
};
