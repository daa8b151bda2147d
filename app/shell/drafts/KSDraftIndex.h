#pragma once

#include <QString>

#include <cstdint>

// The drafts index "draftInfo.json": {"draftInfos": [entry, ...]}, each
// entry {"id", "name", "duration" (microseconds), "modifyTime" (ms since
// the epoch)}, written indented. Updating puts the draft's entry in place
// of the entry with the same id, or in front. Entries the index holds are
// never lost: ones of other shapes are carried over as they are, and an
// index that does not parse is kept aside while a new one is rebuilt from
// the draft folders. Written through a temporary file, so a failed write
// leaves the old index whole. False when the index could not be written.
bool KSUpdateDraftIndex(const QString& name, const QString& id, int64_t duration);
