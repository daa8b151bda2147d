/*
 * Reads and sets the template attachments of engine objects, the same ones writeAttachments saves,
 * converting between QString and CEkString on the way.
 */
#include "app/timeline/KSAttachments.h"

#include "engine/project/EkProjObject.h"

QString KSGetAttachment(const CEkProjObject* object, const QString& key)
{
    return object ? object->getTemplateAttachment(CEkString::fromQString(key)).toQString()
                  : QString();
}

void KSSetAttachment(CEkProjObject* object, const QString& key, const QString& value)
{
    if (object)
        object->setTemplateAttachment(CEkString::fromQString(key), CEkString::fromQString(value));
}
