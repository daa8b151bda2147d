#pragma once

#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/plugins/XfxpPropertySchema.h"

#include <QHash>
#include <QReadWriteLock>

#include <vector>

class CXfxpObject;

// One stored property; count as in the schema (-1 variable).
struct XfxpPropertyRecord {
    int type = 0;
    bool readOnly = false;
    int count = 1;
    std::vector<CEkVariant> cells;
};

// The typed properties of a plug-in object (checked against its class
// schema) or, without an owner, the free-form arguments of an action.
// Operations answer the plug-in status codes; reads and writes lock the set.
class CXfxpPropertySet {
public:
    explicit CXfxpPropertySet(CXfxpObject* owner = nullptr) : m_owner(owner) {}
    virtual ~CXfxpPropertySet() = default;
    CXfxpPropertySet(const CXfxpPropertySet&) = delete;
    CXfxpPropertySet& operator=(const CXfxpPropertySet&) = delete;

    CXfxpObject* owner() const { return m_owner; }

    int getValue(int id, int index, int type, CEkVariant* out) const;
    int getValues(int id, int n, int type, std::vector<CEkVariant>* out) const;
    int setValue(int id, int index, int type, const CEkVariant& value);
    int setValues(int id, int n, int type, const std::vector<CEkVariant>& values);
    int resetValue(int id);
    int getDimension(int id, int* out) const;
    // Host-only creation of a record, bypassing the read-only rule; an
    // existing record is kept.
    bool defineValue(int id, int type, bool readOnly, int count,
                     const std::vector<CEkVariant>& values);
    // An existing link is kept.
    bool link(int id, CXfxpPropertySet* target);
    CXfxpPropertySet* linkedSet(int id) const;
    // The last set reached by following the links of the id.
    CXfxpPropertySet* resolveLinks(int id);

protected:
    // Lets a subclass answer a read before the records; the base does not.
    virtual bool readOverride(int id, int index, CEkVariant* out) const;

private:
    const XfxpSchemaEntry* schemaEntry(int id) const;
    int objectTypeForLog() const;
    // Creates the record of a first write.
    XfxpPropertyRecord& recordForWrite(int id, int type, const XfxpSchemaEntry* entry);

    CXfxpObject* m_owner;
    mutable QReadWriteLock m_lock;
    QHash<int, XfxpPropertyRecord> m_records;
    QHash<int, CXfxpPropertySet*> m_links;
};

// A property read as a plug-in reads it through the property suite (links
// followed): true when the read succeeded.
bool EkXfxpReadProperty(CXfxpPropertySet* set, int id, int type, int n,
                        std::vector<CEkVariant>* out);
bool EkXfxpReadProperty(CXfxpPropertySet* set, int id, int type, CEkVariant* out);
