#include "engine/core/kernel/EkPlatformEventHandler.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThreadSanitizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <pthread.h>
#include <unordered_map>

namespace {

constexpr QEvent::Type kNotifierType = QEvent::Type(1001);

// The toolkit event telling the bridge that a handler's queue became non-empty.
class CEkQtEventNotifier : public QEvent {
public:
    explicit CEkQtEventNotifier(uint64_t id) : QEvent(kNotifierType), m_id(id) {}
    uint64_t id() const { return m_id; }

private:
    uint64_t m_id;
};

// The toolkit's event queue orders the posting thread before the bridge by
// locks inside the toolkit, which a race detector built into this program
// cannot see; these two calls tell it about that ordering.
void announceHandOver(QEvent* event)
{
    EkThreadSanitizerRelease(event);
}

void receiveHandOver(QEvent* event)
{
    EkThreadSanitizerAcquire(event);
}

struct RegistryEntry {
    CEkPlatformEventHandler* handler;
    // Drains from a notifier in progress; the handler is kept alive meanwhile.
    int dispatches = 0;
    pthread_t dispatchThread{};
};

// Handlers by id. Its mutex is never held while a handler runs: a handler may
// open a nested event loop (which may dispatch again), create or destroy handlers.
struct Registry {
    std::mutex mutex;
    std::condition_variable dispatchDone;
    std::unordered_map<uint64_t, RegistryEntry> handlers;
};

Registry& registry()
{
    static Registry* instance = new Registry; // used until the very end of the process
    return *instance;
}

std::atomic<uint64_t> g_nextId{0};
// The bridge object; its mutex keeps it from going while a notifier is posted.
QObject* g_bridge = nullptr;
std::mutex g_bridgeMutex;

// False when there is no bridge object to notify yet.
bool postNotifier(uint64_t id)
{
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    if (!g_bridge)
        return false;
    auto* notifier = new CEkQtEventNotifier(id);
    announceHandOver(notifier);
    QCoreApplication::postEvent(g_bridge, notifier);
    return true;
}

} // namespace

// The one bridge object, living on the GUI thread.
class CEkQtEventHandler : public QObject {
public:
    explicit CEkQtEventHandler(QObject* parent) : QObject(parent) {}
    ~CEkQtEventHandler() override
    {
        std::lock_guard<std::mutex> lock(g_bridgeMutex);
        g_bridge = nullptr;
    }

protected:
    void customEvent(QEvent* event) override
    {
        receiveHandOver(event);
        if (event->type() != kNotifierType) {
            QObject::customEvent(event);
            return;
        }
        drain(static_cast<CEkQtEventNotifier*>(event)->id());
    }

private:
    // One event at a time, the handler looked up anew each time: a handler
    // destroyed by an earlier onEvent (or inside a nested loop) stops the
    // drain, and a nested drain of the same handler goes on with the queue in
    // order. A drain delivers what was queued when it began; what came
    // meanwhile is left to a notifier in flight or to a new one, so a handler
    // that posts to itself cannot keep the GUI thread here.
    static void drain(uint64_t id)
    {
        Registry& r = registry();
        std::unique_lock<std::mutex> lock(r.mutex);
        auto it = r.handlers.find(id);
        if (it == r.handlers.end())
            return;
        for (size_t left = it->second.handler->beginDrain(); left > 0; --left) {
            CEkPlatformEventHandler* handler = it->second.handler;
            CEkEvent* event = handler->takeEvent(0);
            if (!event)
                return;
            ++it->second.dispatches;
            it->second.dispatchThread = pthread_self();
            lock.unlock();
            handler->onEvent(event);
            delete event;
            lock.lock();
            it = r.handlers.find(id);
            if (it == r.handlers.end())
                return;
            if (--it->second.dispatches == 0)
                r.dispatchDone.notify_all();
        }
        it->second.handler->notifyIfStranded();
    }
};

CEkPlatformEventHandler::CEkPlatformEventHandler() : m_id(g_nextId.fetch_add(1))
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.handlers.emplace(m_id, RegistryEntry{this});
}

CEkPlatformEventHandler::~CEkPlatformEventHandler()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CEkEvent* event : m_queue)
            delete event;
        m_queue.clear();
    }
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    // A drain on another thread finishes its onEvent first. On the draining
    // thread itself (destroyed from inside a nested loop) it cannot wait; the
    // drain finds the id gone when its onEvent returns.
    r.dispatchDone.wait(lock, [&] {
        const auto it = r.handlers.find(m_id);
        return it->second.dispatches == 0 ||
               pthread_equal(it->second.dispatchThread, pthread_self());
    });
    r.handlers.erase(m_id);
}

void CEkPlatformEventHandler::onEvent(CEkEvent*) {}

CEkEvent* CEkPlatformEventHandler::takeEvent(int eventType)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [eventType](CEkEvent* event) {
        return eventType == 0 || event->type() == eventType;
    });
    if (it == m_queue.end())
        return nullptr;
    CEkEvent* event = *it;
    m_queue.erase(it);
    return event;
}

void CEkPlatformEventHandler::postEvent(CEkPlatformEventHandler* handler, CEkEvent* event)
{
    if (!event)
        return;
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(handler->m_mutex);
        wasEmpty = handler->m_queue.empty();
        handler->m_queue.push_back(event);
        if (wasEmpty)
            ++handler->m_notifiersInFlight;
    }
    if (wasEmpty)
        handler->sendNotifier();
}

size_t CEkPlatformEventHandler::queuedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

void CEkPlatformEventHandler::sendNotifier()
{
    if (postNotifier(m_id))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_notifiersInFlight;
}

size_t CEkPlatformEventHandler::beginDrain()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_notifiersInFlight > 0)
        --m_notifiersInFlight;
    return m_queue.size();
}

void CEkPlatformEventHandler::notifyIfStranded()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty() || m_notifiersInFlight > 0)
            return;
        ++m_notifiersInFlight;
    }
    sendNotifier();
}

void CEkPlatformEventHandler::sendPostedEvents(CEkPlatformEventHandler* handler, int eventType)
{
    for (size_t left = handler->queuedCount(); left > 0; --left) {
        CEkEvent* event = handler->takeEvent(eventType);
        if (!event)
            return;
        handler->onEvent(event);
        delete event;
    }
}

bool EkEnsureQtEventHandler()
{
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    if (g_bridge)
        return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        ekCritical("QCoreApplication object is not ready!");
        return false;
    }
    g_bridge = new CEkQtEventHandler(application);
    return true;
}
