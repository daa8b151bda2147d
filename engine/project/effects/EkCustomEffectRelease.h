#pragma once

class CEkAppFxInstance;

// Tell the application's renderer or audio callback of a custom effect that
// its project effect goes away. Nothing happens for an instance of the other
// kind, without an engine context or without a renderer or callback.
void EkReleaseCustomVideoEffectCallback(CEkAppFxInstance* instance);
void EkReleaseCustomAudioEffectCallback(CEkAppFxInstance* instance);
