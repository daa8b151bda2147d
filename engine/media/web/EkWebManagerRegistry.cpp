#include "engine/media/web/EkWebManagerRegistry.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>
#include <mutex>

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<uint64_t, CEkWebReaderManager*>& liveManagers()
{
    static std::map<uint64_t, CEkWebReaderManager*> managers;
    return managers;
}

} // namespace

namespace EkWebManagerRegistry {

void enter(uint64_t id, CEkWebReaderManager* manager)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    liveManagers()[id] = manager;
}

void leave(uint64_t id)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    liveManagers().erase(id);
}

void callLater(uint64_t id, int32_t msecs, std::function<void(CEkWebReaderManager*)> call)
{
    // A coarse timer may fire up to 5 % early; the retry is promised after
    // the whole delay.
    QTimer::singleShot(msecs, Qt::PreciseTimer, QCoreApplication::instance(),
                       [id, call = std::move(call)] {
                           // Managers are destroyed on this (the GUI) thread, so one found
                           // here stays alive through the call.
                           CEkWebReaderManager* manager = nullptr;
                           {
                               std::lock_guard<std::mutex> lock(registryMutex());
                               const auto found = liveManagers().find(id);
                               if (found != liveManagers().end())
                                   manager = found->second;
                           }
                           if (manager)
                               call(manager);
                       });
}

} // namespace EkWebManagerRegistry
