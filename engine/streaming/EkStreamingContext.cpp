/*
 * Holds the single context and its process-wide setup. init either returns the existing context or
 * builds one, and close clears the pointer, so getInstance gives null until the next init.
 */
#include "engine/streaming/EkStreamingContext.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/media/EkMediaProbing.h"
#include "engine/streaming/EkStreamingContextPrivate.h"
#include "engine/streaming/EkSystemInfo.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

CEkStreamingContext* g_context = nullptr;
// Set once the first context of the process was made: the system is
// described and the network layer started only then.
bool g_processPrepared = false;

uint32_t impliedFlags(uint32_t flags)
{
    // The wider flag is tested first: 0x80 becomes 0x85, while 0x4 alone becomes 0x5.
    if (flags & 0x80)
        flags |= 0x5;
    if (flags & 0x4)
        flags |= 0x1;
    return flags;
}

} // namespace

CEkStreamingContext* CEkStreamingContext::init(DetachHook hook, uint32_t flags)
{
    if (g_context)
        return g_context;
    if (!g_processPrepared) {
        EkCollectSystemInfo(EkGetSystemInfo(), true);
        avformat_network_init();
    }
    ekDebug("Corvid SDK version: %d.%d.%d, build number: %d", 3, 0, 0, 0);
    g_context = new CEkStreamingContext(std::move(hook), impliedFlags(flags));
    // This stays set after close, so a later init builds a new context without repeating the setup
    // above.
    g_processPrepared = true;
    return g_context;
}

CEkStreamingContext* CEkStreamingContext::getInstance()
{
    return g_context;
}

void CEkStreamingContext::close()
{
    delete g_context;
    g_context = nullptr;
}

CEkStreamingContext::CEkStreamingContext(DetachHook hook, uint32_t flags)
    : m_detachHook(std::move(hook)), m_flags(flags)
{
    // Called with false too, so each new context states its own choice.
    EkSetGifAsVideo((flags & 0x2000) != 0);
}

CEkStreamingContext::~CEkStreamingContext() = default;

CEkStreamingContextPrivate* CEkStreamingContext::getPrivate()
{
    if (!m_private)
        m_private = std::make_unique<CEkStreamingContextPrivate>(int32_t(m_flags), this);
    return m_private.get();
}

void CEkStreamingContext::notifyProjectObjectDetached(CEkProjObject* object)
{
    // An empty hook is allowed; calling an empty std::function would throw.
    if (m_detachHook)
        m_detachHook(object);
}
