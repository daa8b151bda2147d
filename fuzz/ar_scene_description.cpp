// Reads arbitrary bytes as an AR scene description and runs its event table
// for a few frames with a seek back: reading must end cleanly at any
// malformed or truncated input, and whatever was read must run.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Trigger actions land in real trigger states; audio and emitters go nowhere.
class CStatesOnly : public IEkARSceneTriggerTarget {
public:
    explicit CStatesOnly(const CEkARSceneDescription* description) : m_description(description)
    {
        resetTriggerStates();
    }
    SEkARSceneEffectState* effectState(const CEkString& name, int32_t target) override
    {
        return m_states.effectState(name, target);
    }
    void setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets, bool disabled,
                           int32_t time) override
    {
        m_states.setEffectDisabled(name, targets, disabled, time);
    }
    void changeAnimation(const CEkString& name, const std::vector<int32_t>& targets, const CEkString& object,
                         const CEkString& animation, int32_t offset) override
    {
        m_states.changeAnimation(name, targets, object, animation, offset);
    }
    void switchEmitter(const CEkARSceneEffect&, const CEkString&, bool, int32_t) override {}
    void playAudio(const CEkString&, int32_t) override {}
    void stopMusic(const CEkString&) override {}
    void resetTriggerStates() override
    {
        m_states.rebuildEffectStates(m_description);
        m_states.rebuildAnimationStates(m_description);
    }

private:
    const CEkARSceneDescription* m_description;
    CEkARSceneTriggerStates m_states;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkXmlStreamReader reader(bytes);
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description(EkReadARSceneDocument(&registry, reader));
    if (!description)
        return 0;
    CStatesOnly target(description.get());
    CEkARSceneEventManager manager(target);
    manager.setDescription(description.get());
    SEkARSceneEventFrame frame;
    frame.faces.push_back({1, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}});
    frame.hands.push_back({2, std::vector<float>(17, 0.9f)});
    frame.presentFaces.insert(1);
    for (int32_t t : {0, 100, 100, 1000, 400, 5000}) {
        frame.time = t;
        manager.update(frame);
        frame.faces[0].actionScores.assign(6, t % 200 ? 0.1f : 0.9f);
    }
    return 0;
}
