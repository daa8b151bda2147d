// Reads arbitrary XML as a storyboard description, plain and as a wipe, and
// evaluates what parsed at a few times: parsing, instantiation, pruning and
// the caption poster transform must end cleanly whatever the document.
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkCaptionPosterTransform.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Runs one parsed description through instantiation at each sample time, then collects its CAF
// sources once. Nothing is compared, so a failure shows only as a crash or a hang.
void evaluate(SEkStoryboardDescription& description)
{
    const SEkStoryboardCaptionWindow window{1000.0, 300.0, 300.0};
    // The samples include a negative time and one far beyond the others, 1e9.
    for (double time : {-5.0, 0.0, 499.0, 1000.0, 1e9}) {
        SEkStoryboardInstanceList instances;
        description.instantiate(time, &window, 1.0f, 2.0, nullptr, instances);
        // Fills the same list again without a window, so the transform search below sees what both
        // calls left there.
        description.instantiate(time, nullptr, 0.5f, 1.0, nullptr, instances);
        CEkTransform transform;
        EkFindTextTrackTransform(instances, transform);
        // The caller owns the returned object; deleting a null result is harmless.
        delete description.instantiateWipeSource(time, nullptr);
        delete description.instantiateWipeDestination(time, nullptr);
    }
    std::vector<SEkStoryboardCafSourceInfo> cafs;
    description.collectCafSources(cafs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CEkStoryboardParseContext context;
    for (int flags : {0, int(EkStoryboardWipeFlag)}) {
        // Each pass needs a new reader because the first one is used up, while the parse context
        // carries over.
        CEkXmlStreamReader reader(bytes);
        while (!reader.atEnd()) {
            // Matches at any depth. The parser advances this same reader, so the search resumes
            // where it stopped.
            if (reader.readNext() != CEkXmlStreamReader::StartElement ||
                CEkLatin1String("storyboard") != reader.name())
                continue;
            const std::unique_ptr<SEkStoryboardDescription> description(
                EkParseStoryboardDescription(&context, reader, flags));
            evaluate(*description);
        }
    }
    // Takes the raw text, so it runs even when no element matched.
    EkComputeCaptionPosterTransform(CEkString::fromUtf8(bytes), nullptr, nullptr);
    return 0;
}
