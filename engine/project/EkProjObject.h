#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <map>

class CEkAppFxInstance;
class CEkProjTimeline;
class IEkProjectContext;

// Numeric types of the project objects.
enum EkProjObjectType : int32_t {
    EkProjTimelineType = 0,
    EkProjVideoTrackType = 1,
    EkProjAudioTrackType = 2,
    EkProjVideoClipType = 4,
    EkProjAudioClipType = 5,
    EkProjVideoFxType = 6,
    EkProjAudioFxType = 7,
    EkProjVideoTransitionType = 8,
    EkProjAudioTransitionType = 9,
    EkProjTimelineCaptionType = 13,
    EkProjTimelineVideoFxType = 15,
    EkProjTrackCaptionType = 17,
    EkProjTrackAnimatedStickerType = 18,
    EkProjTrackCompoundCaptionType = 19,
};

// The common base of everything a project holds. Objects are counted; a
// parent holds one reference on each child. An object is attached to its
// streaming context from construction until detach; a detached object refuses
// every edit (-1, false, null or the unchanged value) and logs nothing.
class CEkProjObject : public CEkRefCountedObjBase {
public:
    using Attachments = std::map<CEkString, CEkString>;

    CEkProjObject(int32_t objectType, IEkProjectContext* context)
        : m_context(context), m_objectType(objectType)
    {
    }

    // Children first, then tells the context the object is going away and
    // forgets the context. Owners detach an object before its last release.
    virtual void detach(IEkProjectContext* context);

    int32_t objectType() const { return m_objectType; }
    IEkProjectContext* context() const { return m_context; }
    bool isAttached() const { return m_context != nullptr; }

    // Stops streaming on the timeline and drops its compiled engine timeline,
    // through the timeline's context or else this object's; with neither,
    // nothing happens.
    void notifyTimelineChanged(CEkProjTimeline* timeline) const;

    // Built-in effects by application-level name; null when detached or when
    // the registry lacks the name.
    CEkAppFxInstance* createVideoFxInstance(const CEkString& name) const;
    CEkAppFxInstance* createAudioFxInstance(const CEkString& name) const;
    CEkAppFxInstance* createDefaultVideoTransitionFxInstance() const;
    CEkAppFxInstance* createDefaultAudioTransitionFxInstance() const;

    // Application markers saved with the project, opaque to the engine.
    CEkString getTemplateAttachment(const CEkString& key) const;
    void setTemplateAttachment(const CEkString& key, const CEkString& value);
    void removeTemplateAttachment(const CEkString& key);
    const Attachments& getTemplateAttachments() const { return m_attachments; }

protected:
    ~CEkProjObject() override = default;

private:
    Attachments m_attachments;
    IEkProjectContext* m_context;
    int32_t m_objectType;
};

// A counted reference for the duration of a scope, adopting one the caller owns.
template <typename T>
class CEkProjRef {
public:
    explicit CEkProjRef(T* object = nullptr) : m_object(object) {}
    ~CEkProjRef()
    {
        if (m_object)
            m_object->release();
    }
    CEkProjRef(const CEkProjRef&) = delete;
    CEkProjRef& operator=(const CEkProjRef&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    // Hands the reference over.
    T* take()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object;
};
