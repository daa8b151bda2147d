#include "engine/effects/framework/plugins/XfxpPropertySet.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/plugins/XfxpObject.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"

namespace {

// Host-defined records use ids below this; plug-ins use the schema's.
constexpr int kMaxDefinedId = 49999;

int lengthOf(const XfxpPropertyRecord& record)
{
    return int(record.cells.size());
}

CEkVariant defaultAt(const XfxpSchemaEntry& entry, int index)
{
    if (entry.hasDefault) {
        if (entry.count == 1)
            return entry.defaults[0];
        if (index < int(entry.defaults.size()))
            return entry.defaults[size_t(index)];
    }
    return EkXfxpZeroValue(entry.type);
}

} // namespace

const XfxpSchemaEntry* CXfxpPropertySet::schemaEntry(int id) const
{
    if (!m_owner)
        return nullptr;
    const XfxpPropertySchema* schema = m_owner->propertySchema();
    return schema ? schema->find(id) : nullptr;
}

int CXfxpPropertySet::objectTypeForLog() const
{
    return m_owner ? m_owner->objectType() : -1;
}

bool CXfxpPropertySet::readOverride(int, int, CEkVariant*) const
{
    return false;
}

int CXfxpPropertySet::getValue(int id, int index, int type, CEkVariant* out) const
{
    if (id < 0 || index < 0 || !out)
        return XfxpStatusBadArgument;
    const XfxpSchemaEntry* entry = schemaEntry(id);
    if (m_owner) {
        if (!entry) {
            ekWarning("Get property %d: Unsupported property in object type %d!", id,
                      objectTypeForLog());
            return XfxpStatusUnsupported;
        }
        if (entry->type != type) {
            ekWarning("Get property %d: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (entry->count >= 0 && index >= entry->count) {
            ekWarning("Get property %d: Index %d out of range!", id, index);
            return XfxpStatusOutOfRange;
        }
        if (readOverride(id, index, out))
            return XfxpStatusOk;
    }
    QReadLocker locker(&m_lock);
    const auto found = m_records.constFind(id);
    if (found == m_records.constEnd()) {
        if (!entry)
            return XfxpStatusUnsupported;
        *out = defaultAt(*entry, index);
        return XfxpStatusOk;
    }
    const XfxpPropertyRecord& record = found.value();
    if (!m_owner) {
        if (record.type != type) {
            ekWarning("Get ownerless property %d: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (record.count >= 0 && index >= record.count) {
            ekWarning("Get ownerless property %d: Index %d out of range!", id, index);
            return XfxpStatusOutOfRange;
        }
    }
    if (index >= lengthOf(record)) {
        ekWarning("Get property %d: Index %d out of range!", id, index);
        return XfxpStatusOutOfRange;
    }
    *out = record.cells[size_t(index)];
    return XfxpStatusOk;
}

int CXfxpPropertySet::getValues(int id, int n, int type, std::vector<CEkVariant>* out) const
{
    if (id < 0 || n <= 0 || !out)
        return XfxpStatusBadArgument;
    out->clear();
    const XfxpSchemaEntry* entry = schemaEntry(id);
    if (m_owner) {
        if (!entry) {
            ekWarning("Get property %d array: Unsupported property in object type %d!", id,
                      objectTypeForLog());
            return XfxpStatusUnsupported;
        }
        if (entry->type != type) {
            ekWarning("Get property %d array: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (entry->count >= 0 && entry->count < n) {
            ekWarning("Get property %d array: value count out of range!", id);
            return XfxpStatusOutOfRange;
        }
        out->resize(size_t(n));
        int answered = 0;
        while (answered < n && readOverride(id, answered, &(*out)[size_t(answered)]))
            ++answered;
        if (answered == n)
            return XfxpStatusOk;
        out->clear();
    }
    QReadLocker locker(&m_lock);
    const auto found = m_records.constFind(id);
    if (found == m_records.constEnd()) {
        if (!entry)
            return XfxpStatusUnsupported;
        if (entry->hasDefault && entry->count < 0 && int(entry->defaults.size()) < n) {
            ekWarning("Get ownerless property %d array: Value count out of range!", id);
            return XfxpStatusOutOfRange;
        }
        for (int i = 0; i < n; ++i)
            out->push_back(defaultAt(*entry, i));
        return XfxpStatusOk;
    }
    const XfxpPropertyRecord& record = found.value();
    if (!m_owner) {
        if (record.type != type) {
            ekWarning("Get ownerless property %d array: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (record.count >= 0 && record.count < n) {
            ekWarning("Get ownerless property %d array: Value count out of range!", id);
            return XfxpStatusOutOfRange;
        }
    }
    if (lengthOf(record) < n) {
        ekWarning("Get property %d array: Value count out of range!", id);
        return XfxpStatusOutOfRange;
    }
    out->assign(record.cells.begin(), record.cells.begin() + n);
    return XfxpStatusOk;
}

XfxpPropertyRecord& CXfxpPropertySet::recordForWrite(int id, int type, const XfxpSchemaEntry* entry)
{
    auto found = m_records.find(id);
    if (found != m_records.end())
        return found.value();
    XfxpPropertyRecord record;
    record.type = type;
    record.count = entry ? entry->count : -1;
    if (entry && entry->count > 0)
        for (int i = 0; i < entry->count; ++i)
            record.cells.push_back(defaultAt(*entry, i));
    else if (entry && entry->hasDefault)
        record.cells = entry->defaults;
    return m_records.insert(id, std::move(record)).value();
}

int CXfxpPropertySet::setValue(int id, int index, int type, const CEkVariant& value)
{
    if (id < 0)
        return XfxpStatusBadArgument;
    const XfxpSchemaEntry* entry = schemaEntry(id);
    if (m_owner) {
        if (!entry) {
            ekWarning("Set property %d: Unsupported property in object type %d!", id,
                      objectTypeForLog());
            return XfxpStatusUnsupported;
        }
        if (entry->type != type) {
            ekWarning("Set property %d: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (entry->readOnly) {
            ekWarning("Set property %d: read only property!", id);
            return XfxpStatusUnsupported;
        }
        if (entry->count >= 0 && (index < 0 || index >= entry->count)) {
            ekWarning("Set property %d: Index %d out of range!", id, index);
            return XfxpStatusOutOfRange;
        }
    }
    QWriteLocker locker(&m_lock);
    auto found = m_records.find(id);
    if (!m_owner && found != m_records.end()) {
        const XfxpPropertyRecord& record = found.value();
        if (record.type != type) {
            ekWarning("Set ownerless property %d: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (record.readOnly) {
            ekWarning("Set ownerless property %d: read only property!", id);
            return XfxpStatusUnsupported;
        }
        if (record.count >= 0 && (index < 0 || index >= record.count)) {
            ekWarning("Set ownerless property %d: Index %d out of range!", id, index);
            return XfxpStatusOutOfRange;
        }
    }
    const int length = found == m_records.end() ? 0 : lengthOf(found.value());
    const bool variable = entry ? entry->count < 0 : true;
    if (variable &&
        (index >= kXfxpMaxPropertyCells || (index < 0 && length >= kXfxpMaxPropertyCells))) {
        ekWarning("Set property %d: Index %d out of range!", id, index);
        return XfxpStatusOutOfRange;
    }
    XfxpPropertyRecord& record =
        found != m_records.end() ? found.value() : recordForWrite(id, type, entry);
    if (record.count < 0) {
        if (index < 0) {
            index = lengthOf(record);
            record.cells.push_back(EkXfxpZeroValue(record.type));
        }
        else if (index >= lengthOf(record)) {
            record.cells.resize(size_t(index) + 1, EkXfxpZeroValue(record.type));
        }
    }
    record.cells[size_t(index)] = EkXfxpConvertValue(value, record.type);
    return XfxpStatusOk;
}

int CXfxpPropertySet::setValues(int id, int n, int type, const std::vector<CEkVariant>& values)
{
    if (id < 0)
        return XfxpStatusBadArgument;
    if (n <= 0 || n != int(values.size())) {
        ekWarning("Set property %d array: value count mismatch!", id);
        return XfxpStatusBadArgument;
    }
    const XfxpSchemaEntry* entry = schemaEntry(id);
    if (m_owner) {
        if (!entry) {
            ekWarning("Set property %d array: Unsupported property in object type %d!", id,
                      objectTypeForLog());
            return XfxpStatusUnsupported;
        }
        if (entry->type != type) {
            ekWarning("Set property %d array: value type mismatch!", id);
            return XfxpStatusBadArgument;
        }
        if (entry->readOnly) {
            ekWarning("Set property %d array: read only property!", id);
            return XfxpStatusUnsupported;
        }
        if (entry->count >= 0 && entry->count < n) {
            ekWarning("Set property %d array: value count out of range!", id);
            return XfxpStatusOutOfRange;
        }
    }
    if (n > kXfxpMaxPropertyCells) {
        ekWarning("Set property %d array: value count out of range!", id);
        return XfxpStatusOutOfRange;
    }
    QWriteLocker locker(&m_lock);
    if (!m_owner) {
        const auto found = m_records.constFind(id);
        if (found != m_records.constEnd()) {
            const XfxpPropertyRecord& record = found.value();
            if (record.type != type) {
                ekWarning("Set ownerless property %d array: value type mismatch!", id);
                return XfxpStatusBadArgument;
            }
            if (record.readOnly) {
                ekWarning("Set ownerless property %d array: read only property!", id);
                return XfxpStatusUnsupported;
            }
            if (record.count >= 0 && record.count < n) {
                ekWarning("Set property %d array: value count out of range!", id);
                return XfxpStatusOutOfRange;
            }
        }
    }
    XfxpPropertyRecord& record = recordForWrite(id, type, entry);
    if (record.count < 0 && lengthOf(record) < n)
        record.cells.resize(size_t(n), EkXfxpZeroValue(record.type));
    for (int i = 0; i < n; ++i)
        record.cells[size_t(i)] = EkXfxpConvertValue(values[size_t(i)], record.type);
    return XfxpStatusOk;
}

int CXfxpPropertySet::resetValue(int id)
{
    if (id < 0)
        return XfxpStatusBadArgument;
    const XfxpSchemaEntry* entry = schemaEntry(id);
    if (entry && entry->readOnly) {
        ekWarning("Reset property %d: read only property!", id);
        return XfxpStatusBadArgument;
    }
    QWriteLocker locker(&m_lock);
    if (entry) {
        m_records.remove(id);
        return XfxpStatusOk;
    }
    auto found = m_records.find(id);
    if (found == m_records.end()) {
        ekWarning("Reset ownerless property %d: unset property!", id);
        return XfxpStatusUnsupported;
    }
    XfxpPropertyRecord& record = found.value();
    if (record.readOnly) {
        ekWarning("Reset ownerless property %d: read only property!", id);
        return XfxpStatusBadArgument;
    }
    if (record.count < 0)
        record.cells.clear();
    else
        record.cells.assign(record.cells.size(), EkXfxpZeroValue(record.type));
    return XfxpStatusOk;
}

int CXfxpPropertySet::getDimension(int id, int* out) const
{
    if (id < 0 || !out)
        return XfxpStatusBadArgument;
    {
        QReadLocker locker(&m_lock);
        const auto found = m_records.constFind(id);
        if (found != m_records.constEnd()) {
            *out = lengthOf(found.value());
            return XfxpStatusOk;
        }
    }
    if (const XfxpSchemaEntry* entry = schemaEntry(id)) {
        *out = entry->count >= 0 ? entry->count : 0;
        return XfxpStatusOk;
    }
    *out = 0;
    return XfxpStatusBadArgument;
}

bool CXfxpPropertySet::defineValue(int id, int type, bool readOnly, int count,
                                   const std::vector<CEkVariant>& values)
{
    if (id < 0 || id > kMaxDefinedId || count == 0 || (m_owner && !schemaEntry(id)))
        return false;
    XfxpPropertyRecord record;
    record.type = type;
    record.readOnly = readOnly;
    record.count = count;
    const size_t kept = count == 1 ? std::min<size_t>(values.size(), 1) : values.size();
    for (size_t i = 0; i < kept; ++i)
        record.cells.push_back(EkXfxpConvertValue(values[i], type));
    if (count > 0)
        record.cells.resize(size_t(count), EkXfxpZeroValue(type));
    QWriteLocker locker(&m_lock);
    if (m_records.contains(id))
        return false;
    m_records.insert(id, std::move(record));
    return true;
}

bool CXfxpPropertySet::link(int id, CXfxpPropertySet* target)
{
    if (id < 0 || !target || m_links.contains(id))
        return false;
    m_links.insert(id, target);
    return true;
}

CXfxpPropertySet* CXfxpPropertySet::linkedSet(int id) const
{
    return m_links.value(id, nullptr);
}

CXfxpPropertySet* CXfxpPropertySet::resolveLinks(int id)
{
    CXfxpPropertySet* set = this;
    while (CXfxpPropertySet* next = set->linkedSet(id))
        set = next;
    return set;
}

bool EkXfxpReadProperty(CXfxpPropertySet* set, int id, int type, int n,
                        std::vector<CEkVariant>* out)
{
    return set->resolveLinks(id)->getValues(id, n, type, out) == 0;
}

bool EkXfxpReadProperty(CXfxpPropertySet* set, int id, int type, CEkVariant* out)
{
    std::vector<CEkVariant> values;
    if (!EkXfxpReadProperty(set, id, type, 1, &values))
        return false;
    *out = values[0];
    return true;
}
