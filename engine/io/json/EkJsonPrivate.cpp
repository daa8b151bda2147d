/*
 * Measures, searches, trims and rebuilds the packed JSON blocks. Lookups push a key through
 * compareText in a binary search over an object's table, which works only while the table is
 * sorted in that same order. Removal closes up the table but leaves the items' bytes behind;
 * Data::compact drops them when compactionCounter is nonzero. It takes its sizes from Entry::size
 * and Value::usedStorage, so those two must agree exactly with the stored layout.
 */
#include "engine/io/json/EkJsonPrivate.h"

#include "engine/core/text/EkString.h"

#include "engine/core/text/EkArrayData.h"

#include <cstdlib>

namespace CEkJsonPrivate {

double Value::toDouble(const char* container) const
{
    if (isInline())
        return inlineInt();
    double v;
    // Positions are multiples of 4 only, so the double may not be 8-byte aligned and is copied out
    // instead of read in place.
    std::memcpy(&v, container + offset(), sizeof v);
    return v;
}

int Value::usedStorage(const char* container) const
{
    const char* data = container + offset();
    switch (type()) {
    case DoubleValue:
        return isInline() ? 0 : 8;
    case StringValue:
        // On a string the inline flag marks Latin-1 text with a 16-bit count: 5 characters take 2
        // + 5 = 7 bytes, padded to 8. As UTF-16 they take 4 + 10 = 14, padded to 16.
        return isInline() ? alignedSize(2 + load16(data)) : alignedSize(4 + 2 * int(load32(data)));
    case ArrayValue:
    case ObjectValue:
        return alignedSize(int(load32(data)));
    default:
        return 0;
    }
}

Text Text::of(const CEkString& text)
{
    return Text{reinterpret_cast<const char*>(text.utf16()), text.size(), false};
}

Text Text::of(const CEkLatin1String& text)
{
    return Text{text.data(), text.size(), true};
}

int compareText(const Text& a, const Text& b)
{
    const int common = a.length < b.length ? a.length : b.length;
    if (a.latin1 && b.latin1) {
        // memcmp compares bytes as unsigned, the same order the unit loop below gives, so tables
        // sort alike whichever branch compares their keys.
        const int c = common ? std::memcmp(a.data, b.data, size_t(common)) : 0;
        if (c)
            return c;
    }
    else {
        for (int i = 0; i < common; ++i) {
            const unsigned ua = a.unit(i);
            const unsigned ub = b.unit(i);
            if (ua != ub)
                return ua < ub ? -1 : 1;
        }
    }
    return a.length - b.length;
}

CEkString textToString(const Text& text)
{
    if (text.latin1)
        return CEkString::fromLatin1(text.data, text.length);
    return CEkString(reinterpret_cast<const CEkChar*>(text.data), text.length);
}

int Entry::size() const
{
    const Text k = key();
    // Value word, count and text, plus 3 for rounding up: a 3-character key gives (3 + 9) & ~3 =
    // 12 in Latin-1 and (6 + 11) & ~3 = 16 in UTF-16.
    return k.latin1 ? (k.length + 9) & ~3 : (2 * k.length + 11) & ~3;
}

void Base::removeItems(int position, int count)
{
    const int n = length();
    if (position + count < n) {
        char* table = start() + tableOffset;
        // Source and target can overlap, hence memmove. Removing slot 1 of 5 shifts slots 2 to 4
        // (12 bytes) down by one; removing the last slots moves nothing. size and tableOffset keep
        // their old values.
        std::memmove(table + 4 * position, table + 4 * (position + count),
                     size_t(n - position - count) * 4);
    }
    setHeader(isObject(), n - count);
}

int Object::indexOfText(const Text& key, bool* found) const
{
    int low = 0;
    int count = length();
    // Entries before low sort below the key, and those from low + count on do not. When the key is
    // absent, low ends as the slot where it would keep the table sorted, possibly length().
    while (count > 0) {
        const int half = count / 2;
        const int middle = low + half;
        if (compareText(entryAt(middle)->key(), key) < 0) {
            low = middle + 1;
            count -= half + 1;
        }
        else {
            count = half;
        }
    }
    *found = low < length() && compareText(entryAt(low)->key(), key) == 0;
    return low;
}

int Object::indexOf(const CEkString& key, bool* found) const
{
    return indexOfText(Text::of(key), found);
}

int Object::indexOfLatin1(const CEkLatin1String& key, bool* found) const
{
    return indexOfText(Text::of(key), found);
}

Data::~Data()
{
    if (ownsData)
        std::free(raw);
}

void Data::writeHeader(char* raw)
{
    store32(raw, kTag);
    store32(raw + 4, kVersion);
}

Data* Data::allocate(int size)
{
    char* raw = static_cast<char*>(std::malloc(size_t(size)));
    if (!raw)
        EkArrayAllocationFailure("CEkJsonPrivate::Data::allocate");
    writeHeader(raw);
    return new Data(raw, size);
}

Data* Data::copyOf(const Base* container, int size)
{
    // size must cover kHeaderSize plus container->size; bytes beyond that stay uninitialised.
    Data* d = allocate(size);
    std::memcpy(d->raw + kHeaderSize, container, container->size);
    return d;
}

Data* Data::emptyObject(int reserve)
{
    // Four bytes beyond the header and the root: the room of a first table slot.
    const int size = kHeaderSize + kContainerHeaderSize + 4 + reserve;
    Data* d = allocate(size);
    std::memset(d->raw + kHeaderSize, 0, size_t(size - kHeaderSize));
    Base* root = d->root();
    root->size = kContainerHeaderSize;
    root->setHeader(true, 0);
    root->tableOffset = kContainerHeaderSize;
    return d;
}

// Builds a fresh block and then swaps it in, so pointers into the old block, including earlier
// results of root(), are dead afterwards.
void Data::compact()
{
    if (!compactionCounter)
        return;
    const Base* old = root();
    const int n = old->length();
    const bool isObject = old->isObject();
    int reserve = 0;
    for (int i = 0; i < n; ++i) {
        if (isObject) {
            const Entry* e = static_cast<const Object*>(old)->entryAt(i);
            reserve += e->size() + e->value().usedStorage(old->start());
        }
        else {
            reserve += Value{old->tableAt(i)}.usedStorage(old->start());
        }
    }
    const int size = kContainerHeaderSize + reserve + 4 * n;
    char* fresh = static_cast<char*>(std::malloc(size_t(kHeaderSize + size)));
    if (!fresh)
        EkArrayAllocationFailure("CEkJsonPrivate::Data::compact");
    writeHeader(fresh);
    Base* b = reinterpret_cast<Base*>(fresh + kHeaderSize);
    b->size = uint32_t(size);
    b->setHeader(isObject, n);
    b->tableOffset = uint32_t(kContainerHeaderSize + reserve);

    int position = kContainerHeaderSize;
    for (int i = 0; i < n; ++i) {
        Value v;
        char* word;
        if (isObject) {
            const Entry* e = static_cast<const Object*>(old)->entryAt(i);
            const int entrySize = e->size();
            std::memcpy(b->start() + position, e, size_t(entrySize));
            b->setTableAt(i, uint32_t(position));
            word = b->start() + position;
            v = e->value();
            position += entrySize;
        }
        else {
            v = Value{old->tableAt(i)};
            word = b->start() + b->tableOffset + 4 * i;
        }
        const int used = v.usedStorage(old->start());
        if (used) {
            // A nested container moves as one piece, with its own holes, because its offsets count
            // from its own start. Only the root's offset to it changes.
            std::memcpy(b->start() + position, old->start() + v.offset(), size_t(used));
            // Only values with stored data get a new offset; for an inline number or a bool the
            // same field holds the value itself and must stay untouched.
            v.setOffset(uint32_t(position));
            position += used;
        }
        // For an object this overwrites the old word copied with the entry; for an array it fills
        // the table slot.
        store32(word, v.word);
    }

    std::free(raw);
    raw = fresh;
    alloc = kHeaderSize + size;
    compactionCounter = 0;
}

} // namespace CEkJsonPrivate
