#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkSyncEvent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class CEkThread;
class IEkHumanDetector;
struct SEkHumanDetectorPoolSetup;
class CEkHumanDetectorPoolClient;

// Asks a client's worker to load one slot; answered on the client's reply
// signal (also when it is dropped unanswered).
class CEkHumanDetectorLoadingEvent : public CEkReplyEvent {
public:
    static constexpr uint16_t kType = 1001;
    CEkHumanDetectorLoadingEvent(CEkSyncEvent* reply, int slot)
        : CEkReplyEvent(kType, reply), slot(slot)
    {
    }
    const int slot;
};

// Loads the slots of its client on the client's loading thread.
class CEkHumanDetectorLoadingWorker : public CEkObject {
public:
    explicit CEkHumanDetectorLoadingWorker(CEkHumanDetectorPoolClient* client) : m_client(client)
    {
    }

protected:
    void customEvent(CEkEvent* event) override;

private:
    CEkHumanDetectorPoolClient* m_client;
};

// One user's detectors: up to three, loaded on a thread of the client's own.
// Slots are written by the loading thread and read by fetchers without the
// pool's lock, so they are atomic (release on store, acquire on load).
class CEkHumanDetectorPoolClient {
public:
    static constexpr int kSlotCount = 3;

    explicit CEkHumanDetectorPoolClient(const SEkHumanDetectorPoolSetup* setup);
    // Waits for a load in progress, then releases the detectors.
    ~CEkHumanDetectorPoolClient();
    CEkHumanDetectorPoolClient(const CEkHumanDetectorPoolClient&) = delete;
    CEkHumanDetectorPoolClient& operator=(const CEkHumanDetectorPoolClient&) = delete;

    // Posts a load of an empty slot to the loading thread and, unless
    // noWait, waits for its answer. True when the slot holds a detector.
    bool ensureSlotLoaded(int slot, bool noWait);
    // On the loading thread: loads the slot's detector and the models it
    // lacks. False when something failed.
    bool loadSlot(int slot);

    IEkHumanDetector* detector(int slot) const;
    uint64_t loadedFeatures(int slot) const;

    int id = -1;
    bool inUse = false;

private:
    const SEkHumanDetectorPoolSetup* m_setup;
    std::array<std::atomic<IEkHumanDetector*>, kSlotCount> m_detectors{};
    std::array<std::atomic<uint64_t>, kSlotCount> m_loadedFeatures{};
    std::mutex m_loaderMutex; // the thread and worker are made once
    CEkThread* m_thread = nullptr;
    CEkHumanDetectorLoadingWorker* m_worker = nullptr;
    CEkSyncEvent m_replySignal;
};

// Option bits each slot lets through to the detector.
uint64_t EkDetectorSlotOptionMask(int slot);
