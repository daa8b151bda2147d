/*
 * Loads a client's detectors on a thread of its own and publishes them through atomics.
 * ensureSlotLoaded creates the worker and its thread on first need and posts an event; the
 * worker's customEvent runs loadSlot on that thread, then replies to wake the waiter. Readers call
 * detector and loadedFeatures without a lock. The destructor ends the thread before it releases
 * the detectors.
 */
#include "engine/face/detector/EkHumanDetectorPoolClient.h"

#include "engine/face/detector/EkHumanDetector.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/core/thread/EkThread.h"

namespace {

// Same values as kEkFeatureKindMask and kEkFeatureCompanionMask in EkHumanDetectorFeatures.h, so
// change them together.
constexpr uint64_t kModelKinds = 0x5b85;
constexpr uint64_t kCompanions = 0x402;

const CEkString& auxOf(const SEkHumanDetectorPoolSetup& setup, const SEkDetectorModelEntry& entry)
{
    return entry.aux.isEmpty() ? setup.defaultAux : entry.aux;
}

} // namespace

// Decides which option bits of a model entry reach a slot's detector. Of slots 0 to 2 only slot 1
// passes 0x10, matching EkDetectorSlotForFeatures; options 0x2058 reach slot 0 as 0x2008.
uint64_t EkDetectorSlotOptionMask(int slot)
{
    switch (slot) {
    case 0: return 0x2028;
    case 1: return 0x2070;
    case 2: return 0x2048;
    default: return 0x2078;
    }
}

void CEkHumanDetectorLoadingWorker::customEvent(CEkEvent* event)
{
    if (event->type() != CEkHumanDetectorLoadingEvent::kType)
        return;
    auto* load = static_cast<CEkHumanDetectorLoadingEvent*>(event);
    m_client->loadSlot(load->slot);
    // Sent whether or not the load succeeded, so a waiter wakes after a failure too and finds the
    // slot's state by reading it.
    load->reply();
}

CEkHumanDetectorPoolClient::CEkHumanDetectorPoolClient(const SEkHumanDetectorPoolSetup* setup)
    : m_setup(setup)
{
}

CEkHumanDetectorPoolClient::~CEkHumanDetectorPoolClient()
{
    if (m_worker) {
        // The loader finishes the load it is in before its loop ends; the
        // loads still queued are dropped, which answers their waiters.
        m_worker->deleteLater();
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    // Must follow the wait for the thread, or a load still running could store a detector after
    // its slot was emptied.
    for (auto& slot : m_detectors) {
        if (IEkHumanDetector* detector = slot.exchange(nullptr, std::memory_order_acq_rel))
            detector->Release();
    }
}

IEkHumanDetector* CEkHumanDetectorPoolClient::detector(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_detectors[size_t(slot)].load(std::memory_order_acquire);
}

uint64_t CEkHumanDetectorPoolClient::loadedFeatures(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    return m_loadedFeatures[size_t(slot)].load(std::memory_order_acquire);
}

bool CEkHumanDetectorPoolClient::ensureSlotLoaded(int slot, bool noWait)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    // Only an empty slot posts a load; loadedFeatures tells which kinds a stored detector has.
    if (detector(slot))
        return true;
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        if (!m_worker) {
            m_worker = new CEkHumanDetectorLoadingWorker(this);
            m_thread = new CEkThread;
            m_thread->setObjectName("Human Detector Loader");
            m_worker->moveToThread(m_thread);
            m_thread->start(EkInheritPriority);
        }
        // Reset before the post, so that it cannot wipe out the reply to this load.
        m_replySignal.reset();
        CEkObject::postEvent(m_worker, new CEkHumanDetectorLoadingEvent(&m_replySignal, slot));
    }
    // The wait is outside the mutex. With noWait the load carries on in the background and the
    // return value only tells whether the detector is there already.
    if (!noWait)
        m_replySignal.wait();
    return detector(slot) != nullptr;
}

bool CEkHumanDetectorPoolClient::loadSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    const uint64_t options = EkDetectorSlotOptionMask(slot);
    auto& stored = m_detectors[size_t(slot)];
    auto& loaded = m_loadedFeatures[size_t(slot)];
    const SEkDetectorModelEntry* models = m_setup->models;

    if (!stored.load(std::memory_order_acquire)) {
        // The first table entry with a kind bit initialises the detector; the remaining ones are
        // added by the loop further down.
        int first = 0;
        while (first < SEkHumanDetectorPoolSetup::kModelCount &&
               !(models[first].features & kModelKinds))
            ++first;
        if (first == SEkHumanDetectorPoolSetup::kModelCount)
            return false;
        IEkHumanDetector* created = nullptr;
        if (m_setup->createDetector)
            created = m_setup->createDetector();
        else
            CEkXSHumanDetector::create(&created);
        if (!created)
            return false;
        const SEkDetectorModelEntry& entry = models[first];
        const uint64_t f = entry.features;
        if (!created->Initialize(entry.path, auxOf(*m_setup, entry),
                                 (f & kCompanions) | (f & kModelKinds) | (f & options))) {
            // Gives back the reference taken at creation. The slot stays empty, so a later request
            // tries again.
            created->Release();
            return false;
        }
        // Kinds first, so that a fetcher that sees the detector sees them too.
        loaded.fetch_or(f & kModelKinds, std::memory_order_release);
        if (IEkHumanDetector* old = stored.exchange(created, std::memory_order_acq_rel))
            old->Release();
    }

    IEkHumanDetector* detector = stored.load(std::memory_order_acquire);
    for (const SEkDetectorModelEntry& entry : m_setup->models) {
        const uint64_t kinds = entry.features & kModelKinds;
        // One shared kind is enough to skip an entry: kinds 0x5 are passed over once 0x1 is
        // loaded. This also skips the entry that initialised the detector, and makes table order
        // decide between entries of the same kind.
        if (!kinds || (kinds & loaded.load(std::memory_order_acquire)))
            continue;
        // Options foreign to the slot are masked out: features 0x13 go to slot 0 as 0x3, without
        // 0x10.
        if (!detector->RecognizeModel(entry.path, auxOf(*m_setup, entry),
                                      ((options | kCompanions) & entry.features) | kinds))
            return false;
        loaded.fetch_or(kinds, std::memory_order_release);
    }
    return true;
}
