#pragma once

#include "engine/render/opengl/EkGlDriverLock.h"
#include "engine/render/opengl/EkOpenGLFunctionNames.h"

#include <atomic>
#include <cstdint>

class CEkOpenGLContext;

// Entry points resolved once per share group: they are valid for every
// context of the group. Missing ones stay null, apart from the desktop
// stand-ins of six ES-only commands.
struct SEkOpenGLSharedFunctions {
    void* tableA[kEkOpenGLTableASize] = {};
    void* tableB[kEkOpenGLTableBSize] = {};
    void* mapBuffer = nullptr;
    void* getBufferSubData = nullptr;
    void* discardFramebuffer = nullptr;
    // -1 until computed with a current context of the group.
    std::atomic<int32_t> featureMask{-1};
    std::atomic<int32_t> extensionMask{-1};

    // Resolves every entry with `current`, which must be current.
    explicit SEkOpenGLSharedFunctions(CEkOpenGLContext* current);
    // The entry of table A, table B or the extras by command name.
    void* entry(const char* name) const;
};

// A context's way to its group's shared table and capability masks.
class CEkOpenGLFunctions {
public:
    // Empty (with a warning) unless `context` belongs to the group of the
    // calling thread's current context.
    explicit CEkOpenGLFunctions(CEkOpenGLContext* context);

    SEkOpenGLSharedFunctions* shared() const { return m_shared; }
    // Whether any of `bits` is set; the masks are computed on first use with
    // the calling thread's current context.
    bool testFeatureBits(int32_t bits) const;
    bool testExtensionBits(int32_t bits) const;

    template <typename Function>
    CEkGlEntry<Function> entry(const char* name) const
    {
        return EkGlEntryAt<Function>(m_shared ? m_shared->entry(name) : nullptr);
    }

    // `name`, else the first of its vendor-suffixed forms the context knows.
    static void* resolve(const CEkOpenGLContext& current, const char* name);

private:
    SEkOpenGLSharedFunctions* m_shared = nullptr;
};
