#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CEkProjObject;
class CEkStreamingContextPrivate;

// The one object per process through which the application reaches the
// engine. Created with init, fetched with getInstance and destroyed with
// close, all on the GUI thread; the singleton has no lock.
class CEkStreamingContext {
public:
    // Called with a project object when it detaches itself from the context.
    using DetachHook = std::function<void(CEkProjObject*)>;

    // The existing context, unchanged (the hook is dropped, the flags are
    // ignored), or a new one. 0x80 implies 0x4 and 0x4 implies 0x1.
    static CEkStreamingContext* init(DetachHook hook, uint32_t flags);
    static CEkStreamingContext* getInstance();
    // Destroys the context, if any.
    static void close();

    uint32_t flags() const { return m_flags; }
    // The private part, created on first need.
    CEkStreamingContextPrivate* getPrivate();
    void notifyProjectObjectDetached(CEkProjObject* object);

private:
    CEkStreamingContext(DetachHook hook, uint32_t flags);
    ~CEkStreamingContext();
    CEkStreamingContext(const CEkStreamingContext&) = delete;
    CEkStreamingContext& operator=(const CEkStreamingContext&) = delete;

    DetachHook m_detachHook;
    uint32_t m_flags;
    std::unique_ptr<CEkStreamingContextPrivate> m_private;
};
