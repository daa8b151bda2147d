#pragma once

#include "engine/export/thumbnails/EkIconGetter.h"

#include <cstdint>

class CEkIconImage;
class CEkString;
class CKSIconGenerator;

// What a thumbnail requester implements: an icon arrived for the time it was
// asked for. The icon is lent for the call.
class IEkIconGeneratorCallBack {
public:
    virtual ~IEkIconGeneratorCallBack() = default;
    virtual void onIconGenerated(CEkIconImage* /*icon*/, int64_t /*time*/, int64_t /*taskId*/) {}
};

// The engine's counted receiver of one generator. The engine keeps it alive
// while a request is pending, so it may outlive its generator: detached, it
// drops whatever still arrives.
class CEkIconGeneratorGetter : public CEkIconGetter {
public:
    explicit CEkIconGeneratorGetter(CKSIconGenerator* generator) : m_generator(generator) {}

    void detach() { m_generator = nullptr; }
    void onTaskIconReady(CEkIconImage* icon, int64_t taskId) override;

private:
    ~CEkIconGeneratorGetter() override { m_generator = nullptr; }

    CKSIconGenerator* m_generator;
};

// Issues, looks up and cancels thumbnail requests through the streaming
// context of the moment, for one receiver. GUI thread only; a cached icon is
// delivered inside getIcon, before its task id is returned.
class CKSIconGenerator {
public:
    CKSIconGenerator();
    ~CKSIconGenerator();
    CKSIconGenerator(const CKSIconGenerator&) = delete;
    CKSIconGenerator& operator=(const CKSIconGenerator&) = delete;

    void setCallBack(IEkIconGeneratorCallBack* receiver) { m_receiver = receiver; }
    IEkIconGeneratorCallBack* callBack() const { return m_receiver; }
    CEkIconGeneratorGetter* getter() const { return m_getter; }

    // The task id; 0 without a streaming context or for a request the engine
    // refuses.
    int64_t getIcon(const CEkString& path, int64_t time, int32_t flags);
    // A cached icon with a reference for the caller, or null.
    CEkIconImage* getIconFromCache(const CEkString& path, int64_t time, int32_t flags);
    // One request by id; 0 or less cancels every pending request of this
    // generator (and no other's).
    void cancelTask(int64_t taskId);

private:
    CEkIconGeneratorGetter* m_getter;
    IEkIconGeneratorCallBack* m_receiver = nullptr;
};
