#pragma once

#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/timeline/EkStreamingTransition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class SEkTrackCallback;

// Who owns the file of an auxiliary track.
enum EkAuxiliaryOwnerLevel : int32_t {
    EkAuxiliaryOwnerNone = -1,
    EkAuxiliaryOwnerClipEffect = 0,
    EkAuxiliaryOwnerFilter = 2,
};

// One compiled track: the A or B half of a description track, or an
// auxiliary track that plays one file of an effect or filter.
class CEkStreamingTrack {
public:
    int32_t index = 0;
    // The description track's; null on auxiliary tracks.
    SEkTrackCallback* callback = nullptr;
    uint8_t auxiliary = 0;
    // The clip whose effect owns the file; null unless owned by a clip effect.
    CEkStreamingClip* ownerClip = nullptr;
    int64_t effectId = -1;
    // Position of the file in the effect's list of auxiliary files.
    int32_t auxiliaryIndex = -1;
    int32_t ownerLevel = EkAuxiliaryOwnerNone;
    // Keyed by effective in.
    std::map<int64_t, std::unique_ptr<CEkStreamingClip>> clips;
    // Only the A track of a pair holds transitions.
    std::vector<std::unique_ptr<CEkStreamingTransition>> transitions;
};
