#pragma once

#include <cstdint>

// A detector's feature request split into its three groups.
struct SEkFeatureRequestParts {
    uint64_t kind = 0;      // model kinds (mask 0x5b85)
    uint64_t companion = 0; // companion bits that the kind admits (mask 0x402)
    uint64_t options = 0;   // option bits (mask 0x2078)
};

constexpr uint64_t kEkFeatureKindMask = 0x5b85;
constexpr uint64_t kEkFeatureCompanionMask = 0x402;
constexpr uint64_t kEkFeatureOptionMask = 0x2078;
constexpr uint64_t kEkFeatureImageMode = 0x10;

// 0x2 goes with the face tracking model alone, 0x400 with kind 0x200 alone.
bool EkIsCompanionFeatureAllowed(uint64_t kind, uint64_t companion);
SEkFeatureRequestParts EkSplitFeatureRequest(uint64_t request);
// True when the kind group names exactly one model kind.
bool EkIsSingleModelKind(uint64_t kind);
