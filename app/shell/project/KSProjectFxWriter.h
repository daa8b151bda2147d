#pragma once

class CEkProjAppFx;
class QString;
class QXmlStreamWriter;

// Attribute groups that every video effect element of the project file
// shares: the kind and name, and the six region settings.

// "builtin" (or "plugin" for a built-in name beginning with "plugin:") with
// the built-in name, or "package" with the package id, under the given
// attribute names.
void KSWriteFxKind(QXmlStreamWriter& writer, const CEkProjAppFx* fx, const QString& typeAttribute);
// "intensity" to "regionCoordinateSystemType".
void KSWriteFxRegionSettings(QXmlStreamWriter& writer, const CEkProjAppFx* fx);
// Whether the effect comes from an asset package.
bool KSIsPackagedFx(const CEkProjAppFx* fx);
