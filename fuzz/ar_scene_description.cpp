// Reads arbitrary bytes as an AR scene description and runs its event table
// for a few frames with a seek back: reading must end cleanly at any
// malformed or truncated input, and whatever was read must run.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneStatesTriggerTarget.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkXmlStreamReader reader(bytes);
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description(EkReadARSceneDocument(&registry, reader));
    if (!description)
        return 0;
    // Trigger actions land in real trigger states.
    CEkARSceneStatesTriggerTarget target;
    target.setScene(description.get());
    target.resetTriggerStates();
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
