#pragma once

#include "engine/core/kernel/EkVariant.h"

#include <QHash>

#include <vector>

// Variable-length properties grow on demand up to this many values; a write
// beyond it is refused, so that a plug-in cannot make the host allocate
// without bound.
constexpr int kXfxpMaxPropertyCells = 65536;

// One property of a class schema. count is positive or -1 (variable).
struct XfxpSchemaEntry {
    int type = 0;
    int count = 1;
    bool readOnly = false;
    bool hasDefault = false;
    std::vector<CEkVariant> defaults;
};

// The properties an object class accepts, by id.
class XfxpPropertySchema {
public:
    // Refuses an id below 0, a count of 0 and a type outside 0..3; an empty
    // default list leaves the entry without a default.
    bool define(int id, int type, bool readOnly, int count, std::vector<CEkVariant> defaults = {});
    const XfxpSchemaEntry* find(int id) const;
    void clear() { m_entries.clear(); }

private:
    QHash<int, XfxpSchemaEntry> m_entries;
};

// A value converted to a property type; the zero value of the type.
CEkVariant EkXfxpConvertValue(const CEkVariant& value, int type);
CEkVariant EkXfxpZeroValue(int type);
