#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

class CEkString;
class CEkLatin1String;

// The in-memory binary JSON form. A raw block is an 8-byte header followed by
// the root container; every container holds its contents followed by a table
// (value words for arrays, entry offsets sorted by key for objects). Every
// position is a multiple of 4 from its container's start; all numbers are
// little-endian.
namespace CEkJsonPrivate {

constexpr uint32_t kTag = 0x736A6271; // "qbjs"
constexpr uint32_t kVersion = 1;
constexpr int kHeaderSize = 8;
constexpr int kContainerHeaderSize = 12;
// Offsets and inline integers have 27 bits.
constexpr int kMaxOffset = 0x7FFFFFF;
constexpr int kMaxInlineInt = 33554431;
constexpr int kMaxDepth = 1024;

enum ValueType {
    NullValue = 0,
    BoolValue = 1,
    DoubleValue = 2,
    StringValue = 3,
    ArrayValue = 4,
    ObjectValue = 5,
};

inline uint32_t load32(const void* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}
inline void store32(void* at, uint32_t v)
{
    std::memcpy(at, &v, 4);
}
inline uint16_t load16(const void* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
inline int alignedSize(int size)
{
    return (size + 3) & ~3;
}

// A 32-bit value word: type in bits 0-2, the inline flag in bit 3, the Latin-1
// key flag in bit 4 and a 27-bit value field (an offset or an inline integer).
struct Value {
    uint32_t word = 0;

    static Value make(int type, bool isInline, int value)
    {
        return Value{uint32_t(type) | (isInline ? 8u : 0u) | (uint32_t(value) << 5)};
    }
    int type() const { return int(word & 7); }
    bool isInline() const { return word & 8; }
    bool latinKey() const { return word & 16; }
    void setLatinKey(bool on) { word = on ? (word | 16u) : (word & ~16u); }
    uint32_t offset() const { return word >> 5; }
    void setOffset(uint32_t offset) { word = (word & 31u) | (offset << 5); }
    // The value field as a signed 27-bit integer.
    int inlineInt() const { return int32_t(word) >> 5; }
    bool toBool() const { return offset() != 0; }
    // The number, inline or stored at the container + offset.
    double toDouble(const char* container) const;
    // Bytes the value's data takes in its container (0 for word-only values).
    int usedStorage(const char* container) const;
};

// A view of a key or string text, either Latin-1 bytes or UTF-16 units.
struct Text {
    const char* data = nullptr;
    int length = 0;
    bool latin1 = true;

    unsigned unit(int i) const
    {
        if (latin1)
            return static_cast<unsigned char>(data[i]);
        return load16(data + 2 * i);
    }
    // Stored data: a 16-bit byte count (Latin-1) or a 32-bit unit count, then the text.
    static Text at(const char* stored, bool latin1)
    {
        if (latin1)
            return Text{stored + 2, load16(stored), true};
        return Text{stored + 4, int(load32(stored)), false};
    }
    static Text of(const CEkString& text);
    static Text of(const CEkLatin1String& text);
};

// Key order: code units as unsigned 16-bit numbers, the shorter first on a prefix.
int compareText(const Text& a, const Text& b);
CEkString textToString(const Text& text);

// A member entry: its value word, then its key.
struct Entry {
    char bytes[4];

    Value value() const { return Value{load32(bytes)}; }
    Text key() const { return Text::at(bytes + 4, value().latinKey()); }
    int size() const;
};

// The header that starts every container.
struct Base {
    uint32_t size;
    uint32_t objectAndLength; // bit 0: is-object; bits 1-31: length
    uint32_t tableOffset;

    bool isObject() const { return objectAndLength & 1; }
    int length() const { return int(objectAndLength >> 1); }
    void setHeader(bool isObject, int length)
    {
        objectAndLength = (uint32_t(length) << 1) | (isObject ? 1u : 0u);
    }
    const char* start() const { return reinterpret_cast<const char*>(this); }
    char* start() { return reinterpret_cast<char*>(this); }
    uint32_t tableAt(int i) const { return load32(start() + tableOffset + 4 * i); }
    void setTableAt(int i, uint32_t v) { store32(start() + tableOffset + 4 * i, v); }

    // Removes count table slots at position; the items' bytes stay as holes.
    void removeItems(int position, int count);
};

struct Object : Base {
    const Entry* entryAt(int i) const
    {
        return reinterpret_cast<const Entry*>(start() + tableAt(i));
    }
    // Lower bound of the key in the sorted table; found when that member has the key.
    int indexOf(const CEkString& key, bool* found) const;
    int indexOfLatin1(const CEkLatin1String& key, bool* found) const;
    int indexOfText(const Text& key, bool* found) const;
};

struct Array : Base {
    Value at(int i) const { return Value{tableAt(i)}; }
};

// The shared owner of one raw block.
struct Data {
    std::atomic<int> ref{1};
    int alloc;
    char* raw;
    uint32_t compactionCounter : 31;
    uint32_t ownsData : 1;

    // Takes a raw block allocated with the C heap.
    Data(char* rawBlock, int allocated)
        : alloc(allocated), raw(rawBlock), compactionCounter(0), ownsData(1)
    {
    }
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    Base* root() { return reinterpret_cast<Base*>(raw + kHeaderSize); }
    const Base* root() const { return reinterpret_cast<const Base*>(raw + kHeaderSize); }
    // Rewrites the raw block without holes; only the root is rewritten.
    void compact();

    // A new owner of size bytes: header written, container left to the caller.
    static Data* allocate(int size);
    // A new owner whose root is a copy of the container (header written).
    static Data* copyOf(const Base* container, int size);
    // A block of reserve + 24 bytes with an empty object root.
    static Data* emptyObject(int reserve);
    static void writeHeader(char* raw);
};

inline void takeRef(Data* d)
{
    if (d)
        d->ref.fetch_add(1, std::memory_order_relaxed);
}
inline void dropRef(Data* d)
{
    if (d && d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete d;
}

// The common shape of object and array handles: a block owner and the
// container shown. Copies share the block.
class ContainerRef {
public:
    ContainerRef() = default;
    ContainerRef(Data* data, Base* container) : d(data), base(container) { takeRef(d); }
    ContainerRef(const ContainerRef& other) : d(other.d), base(other.base) { takeRef(d); }
    ContainerRef& operator=(const ContainerRef& other)
    {
        if (d != other.d) {
            takeRef(other.d);
            dropRef(d);
            d = other.d;
        }
        base = other.base;
        return *this;
    }
    ~ContainerRef() { dropRef(d); }

protected:
    Data* d = nullptr;
    Base* base = nullptr;
};

} // namespace CEkJsonPrivate
