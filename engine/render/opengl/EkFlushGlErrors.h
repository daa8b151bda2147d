#pragma once

#include "engine/render/opengl/EkGlDriverLock.h"
#include "engine/render/opengl/XraOglGL.h"

// Reads the GL error queue through `getError` until it reports no error,
// logging each error at critical level; stops after ten, with a last line
// saying so.
void EkDrainGlErrors(const CEkGlEntry<PFNGLGETERRORPROC>& getError);

// The same on the engine OpenGL context current on the calling thread; used
// around GL calls of code outside the render API. Nothing without a current
// context.
void EkFlushGlErrors();
