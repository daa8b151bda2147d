#include "engine/io/json/EkJsonObject.h"

#include "engine/core/log/EkMessageLogger.h"

using namespace CEkJsonPrivate;

namespace {

void logTooLarge()
{
    ekDebug("CEkJson: Document too large to store in data structure");
}

} // namespace

bool CEkJsonObject::isEmpty() const
{
    return !base || base->length() == 0;
}

bool CEkJsonObject::contains(const CEkString& key) const
{
    bool found = false;
    if (base)
        object()->indexOf(key, &found);
    return found;
}

bool CEkJsonObject::contains(CEkLatin1String key) const
{
    bool found = false;
    if (base)
        object()->indexOfLatin1(key, &found);
    return found;
}

CEkJsonValue CEkJsonObject::valueAt(int index) const
{
    return CEkJsonValue(d, base, object()->entryAt(index)->value());
}

CEkJsonValue CEkJsonObject::value(const CEkString& key) const
{
    bool found = false;
    const int index = base ? object()->indexOf(key, &found) : 0;
    return found ? valueAt(index) : CEkJsonValue(EkJsonTypeUndefined);
}

CEkJsonValue CEkJsonObject::value(CEkLatin1String key) const
{
    bool found = false;
    const int index = base ? object()->indexOfLatin1(key, &found) : 0;
    return found ? valueAt(index) : CEkJsonValue(EkJsonTypeUndefined);
}

CEkJsonValue CEkJsonObject::take(const CEkString& key)
{
    bool found = false;
    const int index = base ? object()->indexOf(key, &found) : 0;
    if (!found)
        return CEkJsonValue(EkJsonTypeUndefined);
    const CEkJsonValue taken = valueAt(index);
    if (!detach())
        return CEkJsonValue(EkJsonTypeUndefined);
    base->removeItems(index, 1);
    ++d->compactionCounter;
    if (d->compactionCounter > 32 && int(d->compactionCounter) >= base->length() / 2)
        compact();
    return taken;
}

bool CEkJsonObject::detach(int reserve)
{
    if (!d) {
        if (reserve >= kMaxOffset) {
            logTooLarge();
            return false;
        }
        d = Data::emptyObject(reserve);
        base = d->root();
        return true;
    }
    const bool isRoot = base == d->root();
    const bool unshared = d->ref.load(std::memory_order_acquire) == 1;
    // A nested object is always moved into a block of its own, even when
    // nothing else shares the block: compaction rewrites only the root.
    if (reserve == 0 && unshared && isRoot)
        return true;
    long size = kHeaderSize + long(base->size);
    if (isRoot && unshared && d->alloc >= size + reserve)
        return true;
    if (reserve) {
        const long grown = size + (reserve > 128 ? reserve : 128);
        const long doubled = 2 * size < kMaxOffset ? 2 * size : kMaxOffset;
        size = grown > doubled ? grown : doubled;
        if (size > kMaxOffset) {
            logTooLarge();
            return false;
        }
    }
    Data* fresh = Data::copyOf(base, int(size));
    fresh->compactionCounter = isRoot ? d->compactionCounter : 0;
    dropRef(d);
    d = fresh;
    base = d->root();
    return true;
}

void CEkJsonObject::compact()
{
    if (!d || !d->compactionCounter)
        return;
    detach();
    d->compact();
    base = d->root();
}
