#pragma once

#include <QString>

class CEkProjObject;

// String attachments on an engine project object; the project file keeps
// them. A null object answers an empty value and ignores changes.
QString KSGetAttachment(const CEkProjObject* object, const QString& key);
void KSSetAttachment(CEkProjObject* object, const QString& key, const QString& value);
