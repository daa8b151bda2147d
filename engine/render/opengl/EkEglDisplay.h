#pragma once

#include <EGL/egl.h>

// The one EGL display of the process, initialised on first use under one
// mutex and never terminated (no EGL call may run in static destructors).
// It is the toolkit's display when one was adopted; else Mesa's surfaceless
// platform, else the first device, else
// the default display. Null when no display initialises; the cause is
// logged and the next call tries again.
EGLDisplay EkEglDisplay();

// Takes the toolkit's display, on which its share context lives, as the
// process's display; false when another display was chosen already.
bool EkEglAdoptDisplay(EGLDisplay display);

// Whether contexts bind without a surface; else they bind a 1x1 pbuffer.
bool EkEglSurfacelessContexts();

// An entry point of the desktop or ES client API: eglGetProcAddress, then
// the client library itself.
void* EkEglProcAddress(const char* name, bool openGLES);
