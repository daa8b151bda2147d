/*
 * Routes project objects' engine work through the stored streaming context and keeps their
 * template attachments. Detaching clears that pointer, after which effect creation returns null
 * and timeline notifications stop. The attachment calls use just the map, so they keep working on
 * a detached object.
 */
#include "engine/project/EkProjObject.h"

#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjectContext.h"

void CEkProjObject::detach(IEkProjectContext*)
{
    if (!m_context)
        return;
    // The context is told while the pointer is still set; clearing it afterwards makes a second
    // detach return early.
    m_context->notifyProjectObjectDetached(this);
    m_context = nullptr;
}

void CEkProjObject::notifyTimelineChanged(CEkProjTimeline* timeline) const
{
    if (!m_context || !timeline)
        return;
    IEkProjectContext* context = timeline && timeline->context() ? timeline->context() : m_context;
    context->destroyEngineTimeline(timeline);
}

CEkAppFxInstance* CEkProjObject::createVideoFxInstance(const CEkString& name) const
{
    return m_context ? m_context->createVideoAppFxInstance(name) : nullptr;
}

CEkAppFxInstance* CEkProjObject::createAudioFxInstance(const CEkString& name) const
{
    return m_context ? m_context->createAudioAppFxInstance(name) : nullptr;
}

CEkAppFxInstance* CEkProjObject::createDefaultVideoTransitionFxInstance() const
{
    return createVideoFxInstance(CEkString("Fade"));
}

CEkAppFxInstance* CEkProjObject::createDefaultAudioTransitionFxInstance() const
{
    // The context is tested here too because the default name is read from it before
    // createAudioFxInstance makes its own test.
    return m_context ? createAudioFxInstance(m_context->defaultAudioTransitionName()) : nullptr;
}

CEkString CEkProjObject::getTemplateAttachment(const CEkString& key) const
{
    const auto found = m_attachments.find(key);
    return found == m_attachments.end() ? CEkString() : found->second;
}

void CEkProjObject::setTemplateAttachment(const CEkString& key, const CEkString& value)
{
    m_attachments[key] = value;
}

void CEkProjObject::removeTemplateAttachment(const CEkString& key)
{
    m_attachments.erase(key);
}
