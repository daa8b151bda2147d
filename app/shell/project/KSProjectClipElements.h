#pragma once

#include "app/shell/KSEngineManager.h"

// One "video" or "audio" element at its start tag, read through its end tag
// into the track: added as the project reader adds clips, or wrapped into
// the snapshot when one is given.
void KSReadVideoClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot);
void KSReadAudioClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot);

// The speed, speed curve and pitch attributes of the clip's element.
void KSWriteClipSpeed(QXmlStreamWriter& writer, const CEkProjClip* clip);
