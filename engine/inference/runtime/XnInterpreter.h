#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnSchedule.h"

#include <cstdint>
#include <functional>

class CXnSession;

// One model, read in place from a buffer the caller keeps alive and
// unchanged for the life of the interpreter and of every session made from it.
class CXnInterpreter : public CXnRefCountedObjBase {
public:
    using BufferCallback = std::function<const void*(void*)>;
    using SizeCallback = std::function<uint64_t(void*)>;
    using ReleaseCallback = std::function<void(void*)>;

    // A verified interpreter, or null: without a handle or a callback, for an
    // empty buffer, and (with a log line) for a buffer that fails
    // verification, has no ops, has an op without outputs, or has op tensor
    // indexes outside its tensor names.
    static CXnInterpreter* CreateFromBuffer(void* handle, BufferCallback buffer, SizeCallback size,
                                            ReleaseCallback release);

    // A session scheduled for the config and prepared when every input
    // extent is known; null ("Invalid Session!") when nothing could be scheduled.
    CXnSession* CreateSession(const CXnScheduleConfig& config) const;

protected:
    // Calls the release callback with the handle.
    ~CXnInterpreter() override;

private:
    CXnInterpreter(void* handle, BufferCallback buffer, SizeCallback size, ReleaseCallback release,
                   const xn::XnModel* model);

    void* m_handle;
    BufferCallback m_buffer;
    SizeCallback m_size;
    ReleaseCallback m_release;
    const xn::XnModel* m_model;
};
