// Reads arbitrary text as a caption description's layout record, its
// textTrack attributes and as an animated sticker's description.
#include "engine/storyboard/EkAnimatedStickerInfo.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkCaptionLayoutInfo.h"

#include <cstddef>
#include <cstdint>

// Nothing is compared here: the readers only have to return on any text, and each gets the same
// one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkString text = CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    SEkCaptionLayoutInfo info;
    EkReadCaptionLayoutInfo(text, info);
    // Compiles four bounding expressions, starting at frameBounding. They are evaluated only if
    // the compilation succeeds, against the frames just read, which keep their initial values
    // where the text gave none.
    if (EkCompileExpressionList(&info.frameBounding, 4, info.frameBoundingExpressions)) {
        for (const CEkStoryboardExpressionPtr& expression : info.frameBoundingExpressions)
            EkEvaluateCaptionConstraint(expression, info.frame, info.textFrame);
    }
    // Defined starting values, since the getter's result is not checked.
    bool draw = false;
    SEkColor color;
    float width = 0.0f;
    EkCaptionDescGetOutline(text, &draw, &color, &width);
    EkCaptionDescGetLetterSpacing(text);
    EkCaptionDescGetTextColor(text);
    SEkAnimatedStickerInfo sticker;
    EkReadAnimatedStickerInfo(text, CEkString("/pkg"), sticker);
    return 0;
}
