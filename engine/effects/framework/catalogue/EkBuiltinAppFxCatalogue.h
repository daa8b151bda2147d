#pragma once

#include "engine/core/text/EkByteArray.h"

#include <string_view>
#include <unordered_map>
#include <vector>

class CEkAppFxDesc;

using EkCreateAppFxDescFunc = CEkAppFxDesc* (*)();

// One catalogue row: the display name and the factory of its descriptor. A
// row with a null name ends a table.
struct SEkBuiltinAppFxEntry {
    const char* name;
    EkCreateAppFxDescFunc create;
};

// Rows by their display names' exact bytes.
using EkBuiltinAppFxIndex = std::unordered_map<std::string_view, const SEkBuiltinAppFxEntry*>;

const EkBuiltinAppFxIndex& EkBuiltinVideoAppFxIndex();
const EkBuiltinAppFxIndex& EkBuiltinAudioAppFxIndex();

// The factory of a display name; null for a null name (silently) and for a
// name the index lacks ("Unrecognized AppFx: %s").
EkCreateAppFxDescFunc EkFindAppFxFactory(const char* name, const EkBuiltinAppFxIndex& index);

// A new descriptor the caller owns, or null when the name is unknown or its
// engine effect cannot be created.
CEkAppFxDesc* EkCreateAppFxDesc(const char* name);
CEkAppFxDesc* EkCreateAudioAppFxDesc(const char* name);

// Append the display names in catalogue order; entries already in the vector
// stay.
void EkGetBuiltinAppFxNames(std::vector<CEkByteArray>* names);
void EkGetBuiltinAudioAppFxNames(std::vector<CEkByteArray>* names);
