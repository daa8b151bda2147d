#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CEkIconEngine;
class CEkIconGetter;
class CEkIconImage;
class CEkProjObject;
class CEkStreamingContextPrivate;
class CEkString;
class CEkWaveformEngine;
class CEkWaveformGetter;

// The one object per process through which the application reaches the
// engine. Created with init, fetched with getInstance and destroyed with
// close, all on the GUI thread; the singleton has no lock.
class CEkStreamingContext {
public:
    // Called with a project object when it detaches itself from the context.
    using DetachHook = std::function<void(CEkProjObject*)>;

    // The existing context, unchanged (the hook is dropped, the flags are
    // ignored), or a new one. 0x80 implies 0x4 and 0x4 implies 0x1.
    static CEkStreamingContext* init(DetachHook hook, uint32_t flags);
    static CEkStreamingContext* getInstance();
    // Destroys the context, if any.
    static void close();

    uint32_t flags() const { return m_flags; }
    // The private part, created on first need.
    CEkStreamingContextPrivate* getPrivate();
    void notifyProjectObjectDetached(CEkProjObject* object);

    // Thumbnails, through the icon engine made on first request with the
    // icon size of "EK_ICON_SIZE" (160 when unset, not a number or below 1).
    int64_t getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time, uint32_t flags);
    // False, with *icon null, until an icon engine exists.
    bool getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon, uint32_t flags);
    // Both do nothing until an icon engine exists.
    void cancelIconTask(int64_t taskId);
    void cancelIconTasksOfGetter(CEkIconGetter* getter);
    // Waveforms, through the waveform engine made on first request.
    int64_t getWaveform(CEkWaveformGetter* getter, const CEkString& path, int64_t samplesPerPoint,
                        int64_t startPoint, int64_t pointCount);

private:
    CEkStreamingContext(DetachHook hook, uint32_t flags);
    ~CEkStreamingContext();
    CEkStreamingContext(const CEkStreamingContext&) = delete;
    CEkStreamingContext& operator=(const CEkStreamingContext&) = delete;

    DetachHook m_detachHook;
    uint32_t m_flags;
    std::unique_ptr<CEkStreamingContextPrivate> m_private;
    std::unique_ptr<CEkIconEngine> m_iconEngine;
    std::unique_ptr<CEkWaveformEngine> m_waveformEngine;
};
