#pragma once

#include "app/shell/KSEngineManager.h"

// One "video" or "audio" element at its start tag, read through its end tag
// into the track: added as the project reader adds clips, or wrapped into
// the snapshot when one is given.
void KSReadVideoClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot);
void KSReadAudioClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot);

// The attributes of the clip's element that say how its sound plays:
// volume, speed, speed curve, pitch and fades.
void KSWriteClipSound(QXmlStreamWriter& writer, const CEkProjClip* clip);
