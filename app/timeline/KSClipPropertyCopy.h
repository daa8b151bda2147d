#pragma once

class CKSClip;
class CKSTrack;

// Gives the target clip what the project file keeps of the source clip,
// through the source's clip element as `sourceTrack` writes it: volume,
// speed and speed curve, fades, effects, crop, rotation, freeze frame and
// attachments. With keepSpeedAndFreezeFrame the target keeps its own speed,
// speed curve and freeze frame. Both clips are of one kind.
void KSApplyClipElement(const CKSClip& source, CKSTrack* sourceTrack, CKSClip& target,
                        bool keepSpeedAndFreezeFrame);

// KSApplyClipElement, with what only the model knows of the source (its
// paths, carrier type and crop) and what the element may leave out (the
// engine clip's gain per channel and attachments); the target's cache is read
// again afterwards.
void KSCopyClipProperties(const CKSClip& source, CKSTrack* sourceTrack, CKSClip& target,
                          bool keepSpeedAndFreezeFrame);

// Reads the clip's cache again from its engine clip.
void KSRefreshClipCache(CKSClip& clip);
