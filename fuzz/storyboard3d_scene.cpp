// Reads arbitrary XML as a 3D scene description, single-input and as a
// transition, and evaluates its transforms; then reads it as a custom avatar
// description, writes that back and reads the text as a scene again. Every
// path must end cleanly, and the written text must be well-formed.
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "fuzz/EkFuzzWellFormed.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void readScene(CEkStoryboard3DSceneEnvironment& environment, const CEkByteArray& bytes,
               bool twoInputs)
{
    CEkXmlStreamReader reader(bytes);
    const std::unique_ptr<CEkStoryboard3DScene> scene(
        EkReadStoryboard3DScene(&environment, reader, 1000.0, twoInputs));
    for (double time : {-5.0, 0.0, 499.0, 1e9})
        scene->updateTransforms(time, time < 0 ? 0.0f : 16.0f / 9.0f, nullptr);
    scene->isInvalid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkStoryboard3DSceneEnvironment environment;
    readScene(environment, bytes, false);
    readScene(environment, bytes, true);

    CEkStoryboard3dAbstractorScene avatar;
    CEkXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == CEkXmlStreamReader::StartElement &&
            CEkLatin1String("storyboard3d") == reader.name()) {
            avatar.parse(reader, false);
            break;
        }
    }
    CEkStoryboard3dAbstractorScene merged;
    merged.merge(avatar);
    const CEkByteArray text = merged.toXml();
    EkFuzzCheckWellFormed(CEkString::fromUtf8(text));
    readScene(environment, text, false);
    return 0;
}
