#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEkStoryboard3DScene;
class CEkXmlStreamReader;
struct SEkStoryboardEffectInfo;

// A picture mapped onto layers: an image or video file, a CAF image
// sequence or one of the effect's input frames, passed through storyboard
// filters in document order.
class CEkStoryboard3DImageSource {
public:
    enum Type : int32_t {
        NoSource = -1,
        MediaFile = 0,
        CafSequence = 2,
        FirstInput = 3,
        SecondInput = 4
    };

    explicit CEkStoryboard3DImageSource(CEkStoryboard3DScene* owner);
    ~CEkStoryboard3DImageSource();
    CEkStoryboard3DImageSource(const CEkStoryboard3DImageSource&) = delete;
    CEkStoryboard3DImageSource& operator=(const CEkStoryboard3DImageSource&) = delete;

    // The reader stands on the "imageSource" start element and is left
    // after its end. A second input outside two-input rendering leaves the
    // type NoSource.
    void parse(CEkXmlStreamReader& reader, bool twoInputs);

    CEkStoryboard3DScene* scene;
    CEkString id;
    int32_t type = NoSource;
    CEkString path;          // as written; the renderer resolves it
    int32_t cafLoopMode = 1; // -1 default, 0 none, 1 repeat, 2 mirror, 3 repeat last frame
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> effects;

private:
    void parseEffect(CEkXmlStreamReader& reader);
};
