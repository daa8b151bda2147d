#pragma once

// Engine effects that record what storyboard filters hand them, and a host
// effect that holds them as its dependents under the internal names of the
// filter-name table, as a storyboard-driven effect would.
#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/params/EkFxArbitraryData.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"

#include <cmath>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What one engine call was given: its settings writes in order (as
// "f100=2.5", "i100=2", "b300=1", "m200=2", "s100=text", "c500=r,g,b,a",
// "p200=x,y", "o200", "a-100=v,...", "t=time,start,end", "gain=g"), the
// settings' objects and whether a settings object and a context came along.
struct SEkRecordedCall {
    std::string effect;
    bool render = false;
    bool hadSettings = false;
    IEkEffectContext* context = nullptr;
    std::vector<std::string> writes;
    std::vector<CEkFxArbitraryData*> objects; // one reference each

    std::string joined() const
    {
        std::string all;
        for (const std::string& write : writes)
            all += (all.empty() ? "" : " ") + write;
        return all;
    }
    // The writes with their values cut off: "f100 i200 ...".
    std::string ids() const
    {
        std::string all;
        for (const std::string& write : writes)
            all += (all.empty() ? "" : " ") + write.substr(0, write.find('='));
        return all;
    }
};

class EkRecordingLog {
public:
    ~EkRecordingLog() { clear(); }
    void clear()
    {
        for (SEkRecordedCall& call : calls)
            for (CEkFxArbitraryData* object : call.objects)
                object->release();
        calls.clear();
    }
    // A deque: the settings of a call keep pointing at its record.
    std::deque<SEkRecordedCall> calls;
};

inline std::string EkNumberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Settings that note every write before storing it.
class EkRecordingSettings : public CEkEffectSettings {
public:
    EkRecordingSettings(IEkEffectDescriptor* descriptor, SEkRecordedCall* call)
        : CEkEffectSettings(descriptor), m_call(call)
    {
    }

    EkResult SetTimes(int64_t time, int64_t start, int64_t end) override
    {
        note("t=" + std::to_string(time) + "," + std::to_string(start) + "," + std::to_string(end));
        return CEkEffectSettings::SetTimes(time, start, end);
    }
    void SetSdrToHdrGain(float gain) override
    {
        note("gain=" + EkNumberText(gain));
        CEkEffectSettings::SetSdrToHdrGain(gain);
    }
    void SetIntVal(int32_t id, int32_t value) override
    {
        note("i" + std::to_string(id) + "=" + std::to_string(value));
    }
    void SetFloatVal(int32_t id, double value) override
    {
        note("f" + std::to_string(id) + "=" + EkNumberText(value));
        m_floats.push_back(value);
    }
    void SetBooleanVal(int32_t id, bool value) override
    {
        note("b" + std::to_string(id) + "=" + (value ? "1" : "0"));
    }
    void SetMenuVal(int32_t id, uint32_t index) override
    {
        note("m" + std::to_string(id) + "=" + std::to_string(index));
    }
    void SetStringVal(int32_t id, const CEkString& value) override
    {
        const CEkByteArray text = value.toUtf8();
        note("s" + std::to_string(id) + "=" + std::string(text.constData(), size_t(text.size())));
    }
    void SetColorVal(int32_t id, const SEkColor& c) override
    {
        note("c" + std::to_string(id) + "=" + EkNumberText(c.red) + "," + EkNumberText(c.green) +
             "," + EkNumberText(c.blue) + "," + EkNumberText(c.alpha));
    }
    void SetPosition2DVal(int32_t id, float x, float y) override
    {
        note("p" + std::to_string(id) + "=" + EkNumberText(x) + "," + EkNumberText(y));
    }
    void SetArbDataVal(int32_t id, CEkFxArbitraryData* data) override
    {
        note("o" + std::to_string(id));
        if (data) {
            data->addRef();
            m_call->objects.push_back(data);
        }
    }
    void SetFloatArray(int32_t id, const float* values, int count) override
    {
        std::string text = "a" + std::to_string(id) + "=";
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + EkNumberText(values[i]);
        note(text);
    }

    // Every float written, in order (to compare with single precision).
    std::vector<double> m_floats;

private:
    void note(const std::string& write) { m_call->writes.push_back(write); }

    SEkRecordedCall* m_call;
};

class EkRecordingDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x10 | 0x2 | 0x1; }
};

// Records its calls into the log; answers `identity` and `result`.
class EkRecordingEffect : public CEkBaseVideoEffect {
public:
    EkRecordingEffect(const char* name, EkRecordingLog* log) : m_name(name), m_log(log)
    {
        auto* descriptor = new EkRecordingDesc(name);
        EkInitEffectDescriptor(descriptor, true);
        bindDescriptor(descriptor, nullptr, false);
        descriptor->Release();
    }

    EkResult CreateSettings(IEkEffectSettings** settings) override
    {
        if (!settings)
            return EkErrNullPointer;
        m_log->calls.emplace_back();
        m_log->calls.back().effect = m_name;
        IEkEffectDescriptor* descriptor = nullptr;
        GetDescriptor(&descriptor);
        *settings = new EkRecordingSettings(descriptor, &m_log->calls.back());
        descriptor->Release();
        return EkOk;
    }
    bool IsIdentity(IEkVideoFrame**, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t, uint32_t*) override
    {
        record(count, settings, context, false);
        return identity;
    }
    EkResult Render(IEkVideoFrame**, uint32_t count, IEkVideoFrame*, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t) override
    {
        record(count, settings, context, true);
        return result;
    }

    bool identity = false;
    EkResult result = EkOk;
    uint32_t lastInputCount = 0;

protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>*) override {}
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        return EkOk;
    }

private:
    // Settings made for this call hold the writes; a call without settings
    // gets a record of its own.
    void record(uint32_t count, IEkEffectSettings* settings, IEkEffectContext* context, bool render)
    {
        if (!settings) {
            m_log->calls.emplace_back();
            m_log->calls.back().effect = m_name;
        }
        SEkRecordedCall& call = m_log->calls.back();
        call.render = render;
        call.hadSettings = settings != nullptr;
        call.context = context;
        lastInputCount = count;
    }

    std::string m_name;
    EkRecordingLog* m_log;
};

// A storyboard-driven host effect as filters see it: a holder of dependents.
class EkTestHostEffect : public CEkBaseVideoEffect {
public:
    EkTestHostEffect()
    {
        auto* descriptor = new EkRecordingDesc("test host");
        EkInitEffectDescriptor(descriptor, true);
        bindDescriptor(descriptor, nullptr, false);
        descriptor->Release();
    }

protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>*) override {}
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        return EkOk;
    }
};

// A host whose dependents are recording effects under every engine effect
// name of the filter-name table.
class EkRecordingHost : public EkTestHostEffect {
public:
    explicit EkRecordingHost(EkRecordingLog* log)
    {
        for (const CEkByteArray& name : EkStoryboardFilterEngineEffectNames()) {
            auto* effect = new EkRecordingEffect(name.constData(), log);
            AddDependentEffect(name, effect);
            effect->Release();
        }
    }
    EkRecordingEffect* effect(const char* name)
    {
        IEkVideoEffect* found = nullptr;
        GetDependentEffect(CEkByteArray(name), &found);
        if (found)
            found->Release();
        return static_cast<EkRecordingEffect*>(found);
    }
};

// An engine effect context that does nothing.
class EkIdleEffectContext : public CEkBaseEffectContext {
public:
    EkIdleEffectContext() : CEkBaseEffectContext(nullptr) {}
};
