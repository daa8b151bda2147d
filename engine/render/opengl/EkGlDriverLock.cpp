#include "engine/render/opengl/EkGlDriverLock.h"

std::recursive_mutex& EkGlDriverMutex()
{
    // Recursive: a scope that holds it (a widget's painting) calls entries.
    static std::recursive_mutex mutex;
    return mutex;
}
