#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpObject.h"
#include "engine/effects/framework/plugins/XfxpParameters.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"
#include "engine/effects/framework/plugins/XfxpPropertySet.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>

// The pins and the transition parameter the host requires of a video effect plug-in.
constexpr char kXfxpSourcePin[] = "Source";
constexpr char kXfxpSourceFromPin[] = "SourceFrom";
constexpr char kXfxpSourceToPin[] = "SourceTo";
constexpr char kXfxpOutputPin[] = "Output";
constexpr char kXfxpProgressParameter[] = "Progress";
#include <vector>

class CEkThread;
class CXfxpVideoEffectInstance;
class CXfxpVideoFrame;

// A named image input or the output of an effect (object type 3).
class CXfxpVideoEffectPinDescriptor : public CXfxpObject {
public:
    CXfxpVideoEffectPinDescriptor(const char* name, bool input);
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    const CEkByteArray& name() const { return m_name; }
    bool isInput() const { return m_input; }

private:
    CEkByteArray m_name;
    bool m_input;
    CXfxpPropertySet m_properties{this};
};

// What a plug-in declares while it describes itself (object type 1).
class CXfxpVideoEffectDescriptor : public CXfxpObject {
public:
    explicit CXfxpVideoEffectDescriptor(const XfxpPlugin* record);
    ~CXfxpVideoEffectDescriptor() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    const XfxpPlugin* plugin() const { return m_record; }
    // -1 until the description was accepted, then 0 filter or 1 transition.
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }

    // Null for a null or empty name or one in use; the low byte of isInput counts.
    CXfxpVideoEffectPinDescriptor* definePin(const char* name, int isInput);
    CXfxpVideoEffectPinDescriptor* findPin(const char* name) const;
    const std::vector<CXfxpVideoEffectPinDescriptor*>& pins() const { return m_pinOrder; }
    CXfxpParameterSetDescriptor* parameterSet() const { return m_parameters; }

private:
    const XfxpPlugin* m_record;
    CXfxpPropertySet m_properties{this};
    int m_kind = -1;
    std::map<std::string, CXfxpVideoEffectPinDescriptor*> m_pins;
    std::vector<CXfxpVideoEffectPinDescriptor*> m_pinOrder;
    CXfxpParameterSetDescriptor* m_parameters;
};

// A pin of one effect instance (object type 4); carries a frame around Render.
class CXfxpVideoEffectPinInstance : public CXfxpObject {
public:
    CXfxpVideoEffectPinInstance(CXfxpVideoEffectInstance* instance,
                                CXfxpVideoEffectPinDescriptor* descriptor);
    ~CXfxpVideoEffectPinInstance() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    CXfxpVideoEffectInstance* effectInstance() const { return m_instance; }
    CXfxpVideoEffectPinDescriptor* descriptor() const { return m_descriptor; }

    // Takes a reference to the new frame (may be null) and drops the old one.
    void setVideoFrame(CXfxpVideoFrame* frame);
    CXfxpVideoFrame* videoFrame() const { return m_frame; }
    // Lends the frame to the plug-in: registers it with the instance and
    // returns its property set handle with one reference; null without one.
    CXfxpPropertySet* acquireVideoFrame();

private:
    CXfxpVideoEffectInstance* m_instance;
    CXfxpVideoEffectPinDescriptor* m_descriptor;
    CXfxpVideoFrame* m_frame = nullptr;
    CXfxpPropertySet m_properties{this};
};

// Answers the effect duration (2005) from the instance's current value.
class CXfxpVideoEffectInstancePropSet : public CXfxpPropertySet {
public:
    explicit CXfxpVideoEffectInstancePropSet(CXfxpVideoEffectInstance* instance);

protected:
    bool readOverride(int id, int index, CEkVariant* out) const override;

private:
    CXfxpVideoEffectInstance* m_instance;
};

// One use of a plug-in effect (object type 2).
class CXfxpVideoEffectInstance : public CXfxpObject {
public:
    CXfxpVideoEffectInstance(CXfxpVideoEffectDescriptor* descriptor, int renderContext,
                             CXfxpVideoEffectInstanceCallback* callback);
    ~CXfxpVideoEffectInstance() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    CXfxpVideoEffectDescriptor* descriptor() const { return m_descriptor; }
    CXfxpParameterSetInstance* parameterSet() const { return m_parameters; }
    int renderContext() const { return m_renderContext; }
    CEkThread* creatorThread() const { return m_thread; }
    CXfxpVideoEffectPinInstance* findPin(const char* name) const;

    // Issues an action on this instance through the plug-in's entry.
    int issueAction(int action, void* inArgs = nullptr, void* outArgs = nullptr);

    bool isInitialised() const { return m_initialised; }
    void setInitialised(bool initialised) { m_initialised = initialised; }
    double currentTime() const { return m_time; }
    void setCurrentTime(double time) { m_time = time; }
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }

    // Asks the owner for a parameter's value; false without a callback.
    bool queryParameterValue(const CEkByteArray& name, va_list args);

    void registerPinFrame(CXfxpVideoFrame* frame);
    void unregisterPinFrame(CXfxpVideoFrame* frame);
    // Frames a plug-in kept past a render: logged once, the registry emptied.
    void checkPinFrameLeaks();
    size_t pinFrameCount() const;

private:
    CXfxpVideoEffectDescriptor* m_descriptor;
    int m_renderContext;
    CXfxpVideoEffectInstanceCallback* m_callback;
    CXfxpVideoEffectInstancePropSet m_properties{this};
    std::map<std::string, CXfxpVideoEffectPinInstance*> m_pins;
    std::vector<CXfxpVideoEffectPinInstance*> m_pinOrder;
    CXfxpParameterSetInstance* m_parameters;
    CEkThread* m_thread;
    bool m_initialised = false;
    double m_time = 0;
    double m_duration = 0;
    double m_progress = 0;
    mutable std::mutex m_framesMutex;
    // Each entry holds one reference.
    std::map<CXfxpVideoFrame*, int> m_pinFrames;
};

// Returns a frame the plug-in borrowed; false for anything but a lent frame.
bool EkXfxpReleasePinVideoFrame(void* frameProperties);
