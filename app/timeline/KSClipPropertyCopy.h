#pragma once

class CKSClip;

// Gives the target clip the source clip's look where the engine does not
// carry it: what only the model knows (paths, carrier type, crop) and, on
// the engine clips, the volume gains, the audio fades and the attachments.
// The target's cache is read again afterwards. Both clips are of one kind.
void KSCopyClipProperties(const CKSClip& source, CKSClip& target);

// Reads the clip's cache again from its engine clip.
void KSRefreshClipCache(CKSClip& clip);
