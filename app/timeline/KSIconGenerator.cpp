/*
 * Sends thumbnail requests to the streaming context, looked up anew on every call, and routes each
 * finished icon through the counted getter to the generator's receiver.
 */
#include "app/timeline/KSIconGenerator.h"

#include "engine/export/thumbnails/EkIconImage.h"
#include "engine/streaming/context/EkStreamingContext.h"

void CEkIconGeneratorGetter::onTaskIconReady(CEkIconImage* icon, int64_t taskId)
{
    if (!m_generator || !icon)
        return;
    // The time reported is the icon's own timestamp; the task id is what ties the icon to its
    // request.
    if (IEkIconGeneratorCallBack* receiver = m_generator->callBack())
        receiver->onIconGenerated(icon, icon->timestamp(), taskId);
}

CKSIconGenerator::CKSIconGenerator() : m_getter(new CEkIconGeneratorGetter(this)) {}

CKSIconGenerator::~CKSIconGenerator()
{
    // Detaching comes before the release because others may still hold the getter: an icon
    // arriving later then finds a null generator and is dropped.
    m_receiver = nullptr;
    m_getter->detach();
    m_getter->release();
}

int64_t CKSIconGenerator::getIcon(const CEkString& path, int64_t time, int32_t flags)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    return context ? context->getIcon(m_getter, path, time, uint32_t(flags)) : 0;
}

CEkIconImage* CKSIconGenerator::getIconFromCache(const CEkString& path, int64_t time, int32_t flags)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    CEkIconImage* icon = nullptr;
    if (!context || !context->getIconFromCache(path, time, &icon, uint32_t(flags)))
        return nullptr;
    return icon;
}

void CKSIconGenerator::cancelTask(int64_t taskId)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    if (!context)
        return;
    if (taskId > 0)
        context->cancelIconTask(taskId);
    else
        context->cancelIconTasksOfGetter(m_getter);
}
