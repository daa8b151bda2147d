#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

class XfxpPropertySchema;

// The base of every object handed to plug-ins as an opaque handle: its type
// number (property 1 of its set) lets the suites check what they were given.
class CXfxpObject : public CEkRefCountedObjBase {
public:
    int objectType() const { return m_objectType; }
    // The static schema of the object's class; null once the host cleared it.
    virtual const XfxpPropertySchema* propertySchema() const = 0;

protected:
    explicit CXfxpObject(int objectType) : m_objectType(objectType) {}

private:
    int m_objectType;
};

// The object behind a handle when it has the wanted type, else null.
template <typename Object>
Object* EkXfxpObjectOfType(void* handle, int type)
{
    auto* object = static_cast<CXfxpObject*>(handle);
    return object && object->objectType() == type ? static_cast<Object*>(object) : nullptr;
}
