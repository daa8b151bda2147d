/*
 * Holds one EGL display for the whole process and looks up GL functions by name. The display is
 * either opened on first use or adopted from the caller; whichever succeeds first stays, and later
 * calls only return it or compare with it. A failed attempt stores nothing, so the next call tries
 * again. One non-recursive mutex guards the shared state, so a function holding it must not call
 * another that locks it.
 */
#include "engine/render/opengl/EkEglDisplay.h"

#include "engine/core/log/EkMessageLogger.h"

#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace {

struct EkEglProcess {
    std::mutex mutex;
    EGLDisplay display = EGL_NO_DISPLAY;
    // Set just before display, so it says something only once display is set.
    bool surfaceless = false;
    // Both libraries are opened when first needed and stay open, since addresses handed out point
    // into them.
    void* desktopLibrary = nullptr;
    void* esLibrary = nullptr;
};

// Never destroyed: contexts may outlive every static.
EkEglProcess& process()
{
    static EkEglProcess* state = new EkEglProcess;
    return *state;
}

bool hasExtension(const char* list, const char* name)
{
    const size_t length = std::strlen(name);
    // A plain substring search would also accept the start of a longer extension name, so a match
    // must be bounded by spaces or the ends of the list. A null list gives false.
    for (const char* at = list ? std::strstr(list, name) : nullptr; at;
         at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

EGLDisplay deviceDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay)
{
    auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    // There is room for one device, so the first one reported is used.
    EGLDeviceEXT device = nullptr;
    EGLint count = 0;
    if (!queryDevices || !queryDevices(1, &device, &count) || count < 1)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
}

EGLDisplay openDisplay()
{
    // Without a display this asks for client extensions; the result may be null, which
    // hasExtension accepts.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    // The surfaceless and device platforms need no window system, so they come before the default
    // display.
    if (getPlatformDisplay && hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY && getPlatformDisplay &&
        hasExtension(clientExtensions, "EGL_EXT_platform_device"))
        display = deviceDisplay(getPlatformDisplay);
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return display;
}

} // namespace

namespace {

// With the process mutex held.
bool initializeDisplay(EkEglProcess& state, EGLDisplay display)
{
    EGLint major = 0;
    EGLint minor = 0;
    // EGL allows initialising a display again, so an adopted one may already have been initialised
    // by its owner.
    if (!eglInitialize(display, &major, &minor)) {
        ekCritical("eglInitialize() failed! errno=%d", eglGetError());
        return false;
    }
    state.surfaceless =
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    state.display = display;
    return true;
}

} // namespace

EGLDisplay EkEglDisplay()
{
    EkEglProcess& state = process();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.display != EGL_NO_DISPLAY)
        return state.display;
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        ekCritical("eglGetDisplay() failed! errno=%d", eglGetError());
        return EGL_NO_DISPLAY;
    }
    return initializeDisplay(state, display) ? display : EGL_NO_DISPLAY;
}

bool EkEglAdoptDisplay(EGLDisplay display)
{
    EkEglProcess& state = process();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Adopting the current display again succeeds; a different one is refused, not swapped in.
    if (state.display != EGL_NO_DISPLAY)
        return state.display == display;
    return display != EGL_NO_DISPLAY && initializeDisplay(state, display);
}

bool EkEglSurfacelessContexts()
{
    // Opens the display if need be, so that the flag has been filled in. This has to precede the
    // lock, because EkEglDisplay takes the same mutex.
    EkEglDisplay();
    EkEglProcess& state = process();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.surfaceless;
}

void* EkEglProcAddress(const char* name, bool openGLES)
{
    // This may be null for core functions, which are then looked up in the GL library itself.
    if (void* address = reinterpret_cast<void*>(eglGetProcAddress(name)))
        return address;
    EkEglProcess& state = process();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A reference, so the handle opened below stays in the shared state. A failed dlopen leaves it
    // null and is tried again on the next call.
    void*& library = openGLES ? state.esLibrary : state.desktopLibrary;
    if (!library)
        library = dlopen(openGLES ? "libGLESv2.so.2" : "libOpenGL.so.0", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}
