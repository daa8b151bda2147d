/*
 * Manages the life of an OpenGL context over an EGL platform object, and records per thread which
 * context is current. After create, makeCurrent binds the context and writes the thread's slot,
 * which currentContext and the group lookup read. Function entries and the extension list are made
 * on first use and dropped by destroy, so a context created again starts afresh. Most queries
 * forward to the platform object and have a fallback for when there is none.
 */
#include "engine/render/opengl/EkOpenGLContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/core/thread/EkThreadStorage.h"
#include "engine/render/opengl/EkOpenGLContextEgl.h"
#include "engine/render/opengl/EkOpenGLContextGroup.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// The calling thread's current engine context. When an engine thread ends
// with a context still current, its thread storage releases the context.
struct EkCurrentContextSlot {
    CEkOpenGLContext* context = nullptr;
    // Whether the thread storage already holds this slot, so that each thread registers it once.
    bool registered = false;
};

thread_local EkCurrentContextSlot t_slot;

// doneCurrent empties the slot as well, so nothing is left pointing at the context when the thread
// is gone.
void releaseSlot(void* value)
{
    auto* slot = static_cast<EkCurrentContextSlot*>(value);
    if (slot->context)
        slot->context->doneCurrent();
}

// Atomic, because other threads may still read it while the main thread runs static destructors.
std::atomic<bool> g_staticsDestroyed{false};

// Marks the start of static destruction: from then on no thread slot is
// touched and no GL call is made on the engine's behalf.
struct EkStaticsGuard {
    ~EkStaticsGuard() { g_staticsDestroyed.store(true); }
} g_staticsGuard;

CEkThreadStorage& slotStorage()
{
    // Never destroyed: threads may end after the statics are gone.
    static CEkThreadStorage* storage = new CEkThreadStorage(&releaseSlot);
    return *storage;
}

// Null once static destruction has begun, which callers have to check. Only makeCurrent passes
// true; plain lookups do not register a thread that has never bound a context.
EkCurrentContextSlot* currentSlot(bool create)
{
    if (g_staticsDestroyed.load())
        return nullptr;
    if (create && !t_slot.registered) {
        slotStorage().set(&t_slot);
        t_slot.registered = true;
    }
    return &t_slot;
}

// Runs of spaces count as one separator, but other separators keep their empty parts: "a  b" split
// at spaces gives two parts, "4..6" split at dots gives three, the middle one empty.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (separator != ' ' || !part.empty())
            parts.push_back(part);
    return parts;
}

// The decimal value of the whole text.
bool toInt(const std::string& text, int32_t* value)
{
    // strtol would stop at once on an empty text with end at the terminator, and the check below
    // would accept it as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Anything left after the digits rejects the text, and the caller's value stays untouched.
    if (*end != '\0')
        return false;
    *value = int32_t(parsed);
    return true;
}

} // namespace

CEkOpenGLContext::CEkOpenGLContext(bool threadCheck) : m_threadCheck(threadCheck) {}

CEkOpenGLContext::~CEkOpenGLContext()
{
    destroy();
}

// A context that exists already is destroyed first. When the platform object turns out invalid the
// result is false, but that object and the group membership stay until destroy or the next create.
bool CEkOpenGLContext::create(bool wrap, int32_t profileFlags)
{
    if (m_platform)
        destroy();
    m_platform.reset(createPlatformContext(wrap, profileFlags));
    m_platform->initialize();
    // Sharing contexts belong to one group, so the share context has to be created before this
    // one; without a group there, this context starts its own. The reference added on joining is
    // the one destroy releases.
    if (m_shareContext && m_shareContext->m_group) {
        m_group = m_shareContext->m_group;
        m_group->addRef();
    }
    else {
        m_group = new CEkOpenGLContextGroup;
    }
    m_group->addContext(this);
    return m_platform->isValid();
}

CEkPlatformOpenGLContext* CEkOpenGLContext::createPlatformContext(bool wrap, int32_t profileFlags)
{
    return new CEkOpenGLContextEgl(this, wrap, profileFlags);
}

// The context is unbound while its platform object still exists, and the slot is cleared so that
// currentContext cannot return a destroyed object. Only the calling thread's slot can be reached
// from here. A second call finds nothing left to do.
void CEkOpenGLContext::destroy()
{
    if (m_platform && m_platform->isValid()) {
        EkCurrentContextSlot* slot = currentSlot(false);
        if (slot && slot->context == this) {
            m_platform->doneCurrent();
            slot->context = nullptr;
        }
    }
    if (m_group) {
        m_group->removeContext(this);
        m_group->release();
        m_group = nullptr;
    }
    m_platform.reset();
    // Entry points and extension names belong to the platform context just deleted.
    m_functions.reset();
    m_extensions.reset();
}

CEkOpenGLFunctions* CEkOpenGLContext::functions()
{
    if (!m_functions)
        m_functions = std::make_unique<CEkOpenGLFunctions>(this);
    return m_functions.get();
}

bool CEkOpenGLContext::makeCurrent()
{
    if (!isValid())
        return false;
    if (m_threadCheck && thread() != CEkThread::currentThread()) {
        ekCritical("Cannot make CEkOpenGLContext current in a different thread");
        return false;
    }
    EkCurrentContextSlot* slot = currentSlot(true);
    CEkOpenGLContext* previous = slot ? slot->context : nullptr;
    // The slot is written before the platform call, so code running inside that call already gets
    // this context from currentContext. A failure puts the previous one back.
    if (slot)
        slot->context = this;
    if (m_platform->makeCurrent())
        return true;
    if (slot)
        slot->context = previous;
    return false;
}

void CEkOpenGLContext::doneCurrent()
{
    if (!isValid())
        return;
    m_platform->doneCurrent();
    if (EkCurrentContextSlot* slot = currentSlot(false))
        slot->context = nullptr;
}

CEkOpenGLContext* CEkOpenGLContext::currentContext()
{
    EkCurrentContextSlot* slot = currentSlot(false);
    return slot ? slot->context : nullptr;
}

CEkOpenGLContextGroup* CEkOpenGLContext::currentContextGroup()
{
    CEkOpenGLContext* context = currentContext();
    return context ? context->m_group : nullptr;
}

void* CEkOpenGLContext::getProcAddress(const char* name) const
{
    return m_platform ? m_platform->getProcAddress(name) : nullptr;
}

// Gives the handle out once; a second call returns null.
void* CEkOpenGLContext::takeNativeShareHandle()
{
    void* handle = m_pendingNativeShareHandle;
    m_pendingNativeShareHandle = nullptr;
    return handle;
}

bool CEkOpenGLContext::isValid() const
{
    return m_platform && m_platform->isValid();
}

bool CEkOpenGLContext::isOpenGLES() const
{
    return m_platform && m_platform->isOpenGLES();
}

bool CEkOpenGLContext::isCoreProfile() const
{
    return m_platform && m_platform->isCoreProfile();
}

// Without a platform object the version reads as 2.0.
int32_t CEkOpenGLContext::majorVersion() const
{
    return m_platform ? m_platform->majorVersion() : 2;
}

int32_t CEkOpenGLContext::minorVersion() const
{
    return m_platform ? m_platform->minorVersion() : 0;
}

// Names are matched whole, so an extension whose name merely begins with the one asked for does
// not count.
bool CEkOpenGLContext::hasExtension(const char* name)
{
    if (!m_extensions) {
        m_extensions = std::make_unique<std::unordered_set<std::string>>();
        loadExtensions();
    }
    return m_extensions->count(name) != 0;
}

void CEkOpenGLContext::loadExtensions()
{
    CEkOpenGLContext* current = currentContext();
    if (!current) {
        ekWarning("No OpenGL ontext!");
        return;
    }
    using GetString = const GLubyte* (*)(GLenum);
    using GetStringi = const GLubyte* (*)(GLenum, GLuint);
    using GetIntegerv = void (*)(GLenum, GLint*);
    using GetError = GLenum (*)();
    // ES contexts and desktop ones below 3.0 list their extensions in one string separated by
    // spaces. Desktop 3.0 and later go to the indexed query, since core profiles no longer accept
    // GL_EXTENSIONS in glGetString.
    if (current->isOpenGLES() || current->majorVersion() < 3) {
        const auto getString = reinterpret_cast<GetString>(current->getProcAddress("glGetString"));
        if (const GLubyte* all = getString ? getString(GL_EXTENSIONS) : nullptr) {
            for (const std::string& extension : splitAt(reinterpret_cast<const char*>(all), ' '))
                m_extensions->insert(extension);
            return;
        }
        // The indexed query exists only from 3.0 on, so an ES 3 context without the string may
        // still try it.
        if (current->majorVersion() < 3)
            return;
    }
    const auto getError = reinterpret_cast<GetError>(current->getProcAddress("glGetError"));
    const auto getStringi = reinterpret_cast<GetStringi>(current->getProcAddress("glGetStringi"));
    const auto getIntegerv =
        reinterpret_cast<GetIntegerv>(current->getProcAddress("glGetIntegerv"));
    if (!getError || !getStringi || !getIntegerv)
        return;
    while (getError() != GL_NO_ERROR) {
    }
    // Stays 0 if the query fails, and the loop then adds nothing.
    GLint count = 0;
    getIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const GLubyte* extension = getStringi(GL_EXTENSIONS, GLuint(i)))
            m_extensions->insert(reinterpret_cast<const char*>(extension));
}

// Reads "4.6.0 Vendor" as 4 and 6, and "OpenGL ES 3.2 Vendor" as 3 and 2, the number being the
// third word there. A null version is treated as empty and fails. One output may have been written
// even when the result is false, so callers should use them only on true.
bool CEkOpenGLContext::parseOpenGLVersion(const char* version, int32_t* major, int32_t* minor)
{
    const std::vector<std::string> parts = splitAt(version ? version : "", ' ');
    bool majorRead = false;
    bool minorRead = false;
    if (std::strncmp(version ? version : "", "OpenGL ES", 9) == 0) {
        if (parts.size() < 3) {
            ekWarning("Unrecognised OpenGL ES version");
        }
        else {
            const std::vector<std::string> numbers = splitAt(parts[2], '.');
            if (numbers.size() != 2) {
                ekWarning("Unrecognized OpenGL ES version");
            }
            else {
                majorRead = toInt(numbers[0], major);
                minorRead = toInt(numbers[1], minor);
                // A build tag may follow the minor number: "3.2V@..." reads 3.2.
                const size_t tag = numbers[1].find('V', 1);
                // For "2V@415" toInt stops at the V, tag is 1, and "2" is read. The search starts
                // at index 1 so that at least one character precedes the tag.
                if (!minorRead && tag != std::string::npos)
                    minorRead = toInt(numbers[1].substr(0, tag), minor);
            }
        }
    }
    else {
        const std::vector<std::string> numbers =
            parts.empty() ? std::vector<std::string>() : splitAt(parts[0], '.');
        // Desktop versions may carry a release number after the minor one, so further parts are
        // ignored, whereas the ES branch wants exactly two.
        if (numbers.size() < 2) {
            ekWarning("Unrecognized OpenGL version");
        }
        else {
            majorRead = toInt(numbers[0], major);
            minorRead = toInt(numbers[1], minor);
        }
    }
    if (!majorRead || !minorRead)
        ekWarning("Unrecognized OpenGL version");
    return majorRead && minorRead;
}
