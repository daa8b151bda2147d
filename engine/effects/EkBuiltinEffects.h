#pragma once

// Hands the rows of every built-in effect library, video and audio, to the
// effect registry, once per process; later calls do nothing. The first
// streaming context and the first file converter call it, so that the
// editor, a conversion-only process and any other program that makes one of
// them find every effect by its internal name.
void EkRegisterBuiltinEffectsOnce();
