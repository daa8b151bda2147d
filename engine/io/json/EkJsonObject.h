#pragma once

#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonValue.h"

// A handle to an object inside a block of the binary form. Reading never
// copies; removing a member first makes the block the handle's own.
class CEkJsonObject : public CEkJsonPrivate::ContainerRef {
public:
    CEkJsonObject() = default;
    CEkJsonObject(CEkJsonPrivate::Data* d, CEkJsonPrivate::Object* object) : ContainerRef(d, object)
    {
    }

    bool isEmpty() const;
    bool contains(const CEkString& key) const;
    bool contains(CEkLatin1String key) const;
    CEkJsonValue value(const CEkString& key) const;
    CEkJsonValue value(CEkLatin1String key) const;
    // Removes the member and returns its value (undefined when missing).
    CEkJsonValue take(const CEkString& key);

    // Makes the block this handle's own with room for reserve more bytes.
    bool detach(int reserve = 0);
    // Rewrites the block without the holes that removals left.
    void compact();

private:
    friend class CEkJsonDocument;

    const CEkJsonPrivate::Object* object() const
    {
        return static_cast<const CEkJsonPrivate::Object*>(base);
    }
    CEkJsonValue valueAt(int index) const;
};
