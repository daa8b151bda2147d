#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "tools/caftool/format/EkCafFormat.h"

#include <vector>

class CEkFile;
class CEkIODevice;

// Opens path read-only and reads its header (EkReadCafHeader); the file is
// closed again when either fails. "Failed to open file " + path is logged at
// critical level when it cannot be opened.
bool EkOpenCafFile(CEkFile* file, const CEkString& path, SEkCafHeader* header);

// Checks the header of an open file in the format's order, each refusal logged
// at critical level with the path and followed by "Failed to read header of ".
// An invalid pixel aspect ratio, frame rate (a term that is not positive) or
// loop mode is logged and replaced by 1:1, 1/1 and 0; the rest refuse.
bool EkReadCafHeader(CEkIODevice& file, const CEkString& path, SEkCafHeader* header);

// Reads the frame count's index entries in one read. Refused, before anything
// is allocated, when the table does not lie inside the file.
bool EkReadCafFrameIndex(CEkIODevice& file, const SEkCafHeader& header,
                         std::vector<SEkCafIndexEntry>* entries);

// The payload of one entry; empty when it does not lie inside the file or
// cannot be read whole.
CEkByteArray EkReadCafPayload(CEkIODevice& file, const SEkCafIndexEntry& entry);
