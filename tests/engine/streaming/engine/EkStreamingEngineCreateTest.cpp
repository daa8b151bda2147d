#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/core/thread/EkThreadStorage.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/EkEglDisplay.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingComponent.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkProcessThreads.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace {

// The names of the engine threads in the order they ended.
std::mutex g_endedMutex;
Lines g_ended;

Lines endedThreads()
{
    std::lock_guard<std::mutex> lock(g_endedMutex);
    return g_ended;
}

std::string threadName(const CEkObject* object)
{
    return object->thread()->objectName().toQString().toStdString();
}

// Deleted on the thread it lives on as that thread ends, before it is
// joined, it records the thread's name. A thread with an event loop deletes
// it with its thread-storage values; the output stage, which runs a loop of
// its own and delivers no events, with the objects scheduled for deletion.
class EkThreadEndProbe : public CEkObject {
public:
    explicit EkThreadEndProbe(CEkThread* thread, bool eventLoop)
    {
        moveToThread(thread);
        if (!eventLoop) {
            deleteLater();
            return;
        }
        CEkSyncEvent armed;
        postEvent(this, new CEkReplyEvent(kArmEventType, &armed));
        armed.wait();
    }
    ~EkThreadEndProbe() override
    {
        std::lock_guard<std::mutex> lock(g_endedMutex);
        g_ended.push_back(threadName(this));
    }

protected:
    void customEvent(CEkEvent* event) override
    {
        static CEkThreadStorage storage(
            [](void* probe) { delete static_cast<EkThreadEndProbe*>(probe); });
        storage.set(this);
        static_cast<CEkReplyEvent*>(event)->reply();
    }

private:
    static constexpr uint16_t kArmEventType = 60001;
};

// Arms a probe on every engine thread; the probes go with their threads.
void probeEngineThreads(CEkStreamingEngine& engine)
{
    const SEkStreamingEngineComponents& components = engine.components();
    for (IEkStreamingEngineComponent* component :
         {static_cast<IEkStreamingEngineComponent*>(components.videoSource),
          components.videoProcessor,
          static_cast<IEkStreamingEngineComponent*>(components.audioSource),
          static_cast<IEkStreamingEngineComponent*>(components.fileWriter)})
        new EkThreadEndProbe(component->receiver()->thread(), true);
    new EkThreadEndProbe(dynamic_cast<CEkThread*>(components.output), false);
}

// Returns once the component has handled everything posted before.
void settle(IEkStreamingEngineComponent* component)
{
    EkSendStreamingSyncRequest(component->receiver(), EkStreamingSyncRequestKind::Reclaim, 0);
}

class EkStreamingEngineCreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        std::lock_guard<std::mutex> lock(g_endedMutex);
        g_ended.clear();
    }
    void TearDown() override { CEkStreamingContext::close(); }
};

} // namespace

// The engine makes its components on named threads, each rendering one
// with a GPU worker context made there over a context of one share group;
// the file writer appears at the first export. Deleting the engine joins
// the threads in their fixed order.
TEST_F(EkStreamingEngineCreateTest, ComponentsOnNamedThreads)
{
    std::unique_ptr<CEkStreamingEngine> engine(CEkStreamingEngine::create(0));
    ASSERT_NE(engine, nullptr);
    EXPECT_GE(engine->graphics().maxTextureSize, 4096u);
    EXPECT_FALSE(engine->graphics().deviceDescription.isEmpty());

    const SEkStreamingEngineComponents& components = engine->components();
    EXPECT_EQ(components.fileWriter, nullptr);
    ASSERT_NE(engine->ensureFileWriter(), nullptr);
    EXPECT_EQ(engine->ensureFileWriter(), components.fileWriter);
    struct Expected {
        IEkStreamingEngineComponent* component;
        const char* name;
        const char* thread;
    };
    const Expected expected[] = {
        {components.videoSource, "video source", "Video Source Thread"},
        {components.videoProcessor, "video processor", "Video Processor Thread"},
        {components.audioSource, "audio source", "Audio Source Thread"},
        {components.fileWriter, "file writer", "File Writer Thread"},
    };
    CEkOpenGLContextGroup* group = nullptr;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        settle(e.component);
        CEkObject* object = e.component->receiver();
        EXPECT_EQ(object->objectName().toQString().toStdString(), e.name);
        EXPECT_EQ(threadName(object), e.thread);
        auto* gpuComponent = dynamic_cast<CEkStreamingGpuComponent*>(object);
        if (!gpuComponent)
            continue;
        const CEkGpuWorkerContext& gpu = gpuComponent->gpu();
        ASSERT_TRUE(gpu.isInitialized());
        ASSERT_NE(gpu.gpuAllocator(), nullptr);
        auto* render = static_cast<CXraOglContext*>(gpu.renderContext());
        ASSERT_NE(render, nullptr);
        EXPECT_FALSE(render->IsOwnerThread()) << "bound to the component's thread";
        CEkOpenGLContextGroup* own = render->GetGLContext()->group();
        EXPECT_TRUE(!group || own == group) << "one share group";
        group = own;
    }
    // The output stage is itself the thread.
    EXPECT_EQ(dynamic_cast<CEkThread*>(components.output)->objectName(),
              CEkString("Output Thread"));
    EkGLContextParamsPtr synchronizer = engine->takeSynchronizerParams();
    ASSERT_NE(synchronizer, nullptr);
    ASSERT_TRUE(synchronizer->glContext->isValid());
    EXPECT_EQ(synchronizer->glContext->group(), group);

    probeEngineThreads(*engine);
    engine.reset();
    EXPECT_EQ(endedThreads(),
              (Lines{"Video Source Thread", "Video Processor Thread", "Audio Source Thread",
                     "Output Thread", "File Writer Thread"}));
}

namespace {

// What the calling thread has current: the render context, the engine GL
// context and the EGL context.
struct SThreadBinding {
    CXraContext* render = CXraContext::GetCurrentContext();
    CEkOpenGLContext* engineContext = CEkOpenGLContext::currentContext();
    EGLContext native = eglGetCurrentContext();
};

// A desktop GL context made through EGL alone, as a toolkit makes its own.
EGLContext makeForeignContext(EGLDisplay display)
{
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return EGL_NO_CONTEXT;
    eglBindAPI(EGL_OPENGL_API);
    return eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
}

} // namespace

// Making the engine probes the device on the calling thread. Whatever the
// caller had current there is current again afterwards: its render context
// (which the probe could not displace), an engine GL context, a context
// another library bound through EGL, or nothing.
TEST_F(EkStreamingEngineCreateTest, CreationLeavesTheCallersContextCurrent)
{
    ASSERT_TRUE(EkEglSurfacelessContexts()) << "the foreign context binds without a surface";
    CEkOpenGLContext gl(true);
    ASSERT_TRUE(gl.create(false, 0));
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    ASSERT_NE(device, nullptr);
    SXraOglContextInitParams params;
    params.device = device;
    params.glContext = &gl;
    params.keepOwnership = true;
    std::unique_ptr<CXraContext> render(CXraContext::Create(&params, 0));
    ASSERT_NE(render, nullptr);
    const EGLDisplay display = EkEglDisplay();
    const EGLContext foreign = makeForeignContext(display);
    ASSERT_NE(foreign, EGL_NO_CONTEXT);

    struct SCallerCase {
        const char* name;
        std::function<bool()> bind;
    };
    const SCallerCase cases[] = {
        {"render context", [&] { return render->MakeCurrent(); }},
        {"engine GL context", [&] { return gl.makeCurrent(); }},
        {"foreign EGL context",
         [&] {
             return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, foreign) == EGL_TRUE;
         }},
        {"nothing", [] { return true; }},
    };
    for (const SCallerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bind());
        const SThreadBinding before;
        std::unique_ptr<CEkStreamingEngine> engine(CEkStreamingEngine::create(0));
        ASSERT_NE(engine, nullptr);
        EXPECT_FALSE(engine->graphics().deviceDescription.isEmpty()) << "the probe ran";
        const SThreadBinding after;
        EXPECT_EQ(after.render, before.render);
        EXPECT_EQ(after.engineContext, before.engineContext);
        EXPECT_EQ(after.native, before.native);
        engine.reset();
        render->DoneCurrent();
        gl.doneCurrent();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, foreign);
    render.reset();
    device->release();
}

// init with 0x40 makes the engine at once with the derived engine flags;
// closing with two timelines left names their count once, destroys both
// and ends the engine's threads in their fixed order.
TEST_F(EkStreamingEngineCreateTest, ContextMakesTheEngineAndClosesWithItsTimelines)
{
    EkLogCapture log;
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40 | 0x80);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->flags(), 0xC5u);
    ASSERT_NE(context->engine(), nullptr);
    EXPECT_EQ(context->engine()->flags(), 0x194u);
    EXPECT_TRUE(context->EnsureStreamingEngine());

    SEkVideoResolution video;
    video.imageWidth = 1280;
    video.imageHeight = 720;
    CEkProjTimeline* timelines[2] = {};
    for (CEkProjTimeline*& timeline : timelines)
        ASSERT_TRUE(context->createTimeline(video, {30, 1}, {48000, 1, 2}, &timeline, 0));
    EXPECT_EQ(context->ensureEngineTimeline(timelines[1]), 1);
    EXPECT_EQ(context->engineTimelineId(timelines[1]), 1);
    EXPECT_NE(context->engine()->findEngineTimeline(1), nullptr);
    EXPECT_EQ(context->ensureEngineTimeline(timelines[1]), 1) << "built once";

    context->engine()->ensureFileWriter();
    probeEngineThreads(*context->engine());
    log.clear();
    CEkStreamingContext::close();
    EXPECT_EQ(log.messages(), Lines{"There are still 2 timeline object(s) undestroyed!\n"});
    EXPECT_EQ(endedThreads(),
              (Lines{"Video Source Thread", "Video Processor Thread", "Audio Source Thread",
                     "Output Thread", "File Writer Thread"}));
    for (CEkProjTimeline* timeline : timelines) {
        EXPECT_FALSE(timeline->isAttached());
        timeline->release();
    }
}

// Run by WithoutOpenGL in a process whose Mesa finds no driver: the
// context lives on without an engine, and what needs one fails with its
// message.
TEST_F(EkStreamingEngineCreateTest, WithoutOpenGLChild)
{
    if (!std::getenv("EK_STREAMING_WITHOUT_GL"))
        GTEST_SKIP() << "run by WithoutOpenGL in a process of its own";
    EkLogCapture log;
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
    std::printf("init %d engine %d\n", context != nullptr, context->engine() != nullptr);
    std::printf("ensure %d\n", int(context->EnsureStreamingEngine()));
    SEkVideoResolution video;
    video.imageWidth = 640;
    video.imageHeight = 360;
    CEkProjTimeline* timeline = nullptr;
    std::printf("create %d\n",
                int(context->createTimeline(video, {25, 1}, {44100, 1, 2}, &timeline, 0)));
    std::printf("engine timeline %d\n", context->ensureEngineTimeline(timeline));
    std::printf("position %lld\n", (long long)context->getTimelineCurrentPosition(timeline));
    std::printf("remove %d\n", int(context->removeTimeline(timeline)));
    timeline->release();
    CEkStreamingContext::close();
    for (const std::string& line : log.messages())
        std::printf("log %s", line.c_str());
}

TEST_F(EkStreamingEngineCreateTest, WithoutOpenGL)
{
    const std::string drivers = EkFreshTestFolder();
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    int status = -1;
    const std::string output = EkReadCommandOutput(
        "env EK_STREAMING_WITHOUT_GL=1 LIBGL_DRIVERS_PATH=" + drivers + " " + self +
            " --gtest_filter=EkStreamingEngineCreateTest.WithoutOpenGLChild 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("init 1 engine 0\nensure 0\ncreate 1\nengine timeline -1\n"
                          "position 0\nremove 1\n"),
              std::string::npos)
        << output;
    // init, EnsureStreamingEngine and the engine timeline each tried.
    const std::string failure = "log Failed to create OpenGL context for video source!\n";
    size_t failures = 0;
    for (size_t at = output.find(failure); at != std::string::npos;
         at = output.find(failure, at + 1))
        ++failures;
    EXPECT_EQ(failures, 3u) << output;
}

// An engine that never reads a web address starts no network access: Qt's
// starts a bearer watcher and a DBus connection thread that outlive the
// engine. (The graphics driver's threads stay for the process as well, so
// the threads the network access names are the ones looked for.)
TEST_F(EkStreamingEngineCreateTest, EngineWithoutWebMediaStartsNoNetworkThread)
{
    const std::map<std::string, std::string> before = EkProcessThreads();
    {
        std::unique_ptr<CEkStreamingEngine> engine(CEkStreamingEngine::create(0));
        ASSERT_NE(engine, nullptr);
        engine->ensureFileWriter();
    }
    std::string started;
    for (const auto& [id, name] : EkProcessThreads()) {
        if (!before.count(id))
            started += "|" + name;
    }
    EXPECT_EQ(started.find("|Qt bearer"), std::string::npos) << started;
    EXPECT_EQ(started.find("|QDBus"), std::string::npos) << started;
}
