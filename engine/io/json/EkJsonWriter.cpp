/*
 * Turns a binary container into JSON text appended to a byte array. Writer walks the tree by
 * recursion: containerText writes the brackets, the content methods write the items, and
 * valueToJson calls containerText again for nested containers. All text goes through Output, which
 * keeps the array larger than its contents while writing. The array has its true length only once
 * Output is destroyed, so it must not be read before then.
 */
#include "engine/io/json/EkJsonWriter.h"

#include "engine/core/text/EkByteArray.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace CEkJsonPrivate;

namespace {

// Appends to a byte array through a raw cursor: the array is grown ahead
// (doubling) and cut to the bytes written when the writer is done.
class Output {
public:
    Output(CEkByteArray& array, int expected) : m_array(array), m_size(array.size())
    {
        // m_capacity is still 0 here, so this first call sizes the array to its existing content
        // plus the expected text and sets m_data.
        grow(expected);
    }
    ~Output() { m_array.resize(m_size); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The returned pointer is good only until the next reserve, which may grow the array and move
    // its storage. The bytes are not cleared, so the caller fills all n or hands the rest back.
    char* reserve(int n)
    {
        if (m_size + n > m_capacity)
            grow(n);
        char* at = m_data + m_size;
        m_size += n;
        return at;
    }
    void put(char c) { *reserve(1) = c; }
    void put(const char* text, int n) { std::memcpy(reserve(n), text, size_t(n)); }
    // Gives back the unused tail of the latest reserve; the capacity stays.
    void unreserve(int n) { m_size -= n; }

private:
    void grow(int n)
    {
        long capacity = long(m_size) + n;
        // With 100 bytes used of 100, a request for 10 needs 110 but gets 200, so many small
        // appends cause few resizes. Near the ceiling the doubling is cut off, and growth fails
        // only when the request itself does not fit.
        if (capacity < 2L * m_capacity)
            capacity = 2L * m_capacity;
        if (capacity > 0x7FFFFF00L)
            capacity = 0x7FFFFF00L;
        if (capacity < long(m_size) + n)
            EkArrayAllocationFailure("CEkJsonWriter");
        m_array.resize(int(capacity));
        // Fetched again after each resize, since the storage may have moved.
        m_data = m_array.data();
        m_capacity = int(capacity);
    }

    CEkByteArray& m_array;
    char* m_data = nullptr;
    int m_size;
    int m_capacity = 0;
};

const char kHexDigits[] = "0123456789abcdef";

class Writer {
public:
    Writer(Output& out, bool compact) : m_out(out), m_compact(compact) {}

    // indent is the level of the line the opening bracket stands on. The bracket itself is not
    // indented, because it may follow a key; the closing one is. An empty object in the indented
    // form becomes an opening brace, a line break and a closing brace.
    void containerText(const Base* b, int indent)
    {
        const bool isObject = b->isObject();
        m_out.put(isObject ? '{' : '[');
        newline();
        if (isObject)
            objectContentToJson(static_cast<const Object*>(b), indent + 1);
        else
            arrayContentToJson(static_cast<const Array*>(b), indent + 1);
        spaces(indent);
        m_out.put(isObject ? '}' : ']');
    }
    void newline()
    {
        if (!m_compact)
            m_out.put('\n');
    }

private:
    void spaces(int indent)
    {
        if (m_compact || indent <= 0)
            return;
        std::memset(m_out.reserve(4 * indent), ' ', size_t(4 * indent));
    }

    // Members come out in table order, which is sorted by key. The comma goes between members
    // only, as JSON allows none after the last.
    void objectContentToJson(const Object* o, int indent)
    {
        const int n = o->length();
        for (int i = 0; i < n; ++i) {
            const Entry* e = o->entryAt(i);
            spaces(indent);
            m_out.put('"');
            escapedString(e->key());
            m_out.put('"');
            m_out.put(':');
            if (!m_compact)
                m_out.put(' ');
            // Passes the member's own level, so a nested container's closing bracket lines up with
            // its key.
            valueToJson(e->value(), o, indent);
            if (i + 1 < n)
                m_out.put(',');
            newline();
        }
    }

    void arrayContentToJson(const Array* a, int indent)
    {
        const int n = a->length();
        for (int i = 0; i < n; ++i) {
            spaces(indent);
            valueToJson(a->at(i), a, indent);
            if (i + 1 < n)
                m_out.put(',');
            newline();
        }
    }

    void valueToJson(Value v, const Base* container, int indent)
    {
        // Offsets count from the container that holds the word, so each nested level must pass its
        // own container down.
        const char* data = container->start() + v.offset();
        switch (v.type()) {
        case BoolValue:
            if (v.toBool())
                m_out.put("true", 4);
            else
                m_out.put("false", 5);
            break;
        case DoubleValue:
            number(v, container->start());
            break;
        case StringValue:
            m_out.put('"');
            escapedString(Text::at(data, v.isInline()));
            m_out.put('"');
            break;
        case ArrayValue:
        case ObjectValue:
            containerText(reinterpret_cast<const Base*>(data), indent);
            break;
        default:
            m_out.put("null", 4);
            break;
        }
    }

    void number(Value v, const char* container)
    {
        // Enough for the longest result: sign, 17 digits, point and an exponent such as e-308 make
        // 24 characters.
        constexpr int kRoom = 32;
        char* at = m_out.reserve(kRoom);
        std::to_chars_result r;
        if (v.isInline()) {
            r = std::to_chars(at, at + kRoom, v.inlineInt());
        }
        else {
            const double d = v.toDouble(container);
            // JSON has no notation for infinity or NaN, so null is written and the reserved room
            // is returned first.
            if (!std::isfinite(d)) {
                m_out.unreserve(kRoom);
                m_out.put("null", 4);
                return;
            }
            // Seventeen significant digits, exactly as printf's "%.17g" writes them.
            r = std::to_chars(at, at + kRoom, d, std::chars_format::general, 17);
        }
        // to_chars leaves r.ptr after the last character: for 42 that is at + 2, so 30 bytes go
        // back.
        m_out.unreserve(int(at + kRoom - r.ptr));
    }

    void escapedString(const Text& text)
    {
        if (text.latin1) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data);
            const unsigned char* end = p + text.length;
            while (p < end) {
                const unsigned char* run = p;
                // Plain ASCII is copied in whole runs. The byte that stops a run needs an escape
                // or a two-byte sequence and goes through unit().
                while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\')
                    ++p;
                if (p > run)
                    m_out.put(reinterpret_cast<const char*>(run), int(p - run));
                if (p < end)
                    unit(*p++);
            }
            return;
        }
        for (int i = 0; i < text.length; ++i) {
            const unsigned u = text.unit(i);
            if (u >= 0xD800 && u <= 0xDFFF) {
                const bool paired = u < 0xDC00 && i + 1 < text.length &&
                                    text.unit(i + 1) >= 0xDC00 && text.unit(i + 1) <= 0xDFFF;
                // A surrogate without its partner has no UTF-8 form and becomes a question mark;
                // the unit after it is then handled on its own.
                if (!paired) {
                    m_out.put('?');
                    continue;
                }
                // Units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
                // The ++i consumes the second half, so the loop does not meet it again.
                const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (text.unit(++i) - 0xDC00);
                char* at = m_out.reserve(4);
                at[0] = char(0xF0 | (c >> 18));
                at[1] = char(0x80 | ((c >> 12) & 0x3F));
                at[2] = char(0x80 | ((c >> 6) & 0x3F));
                at[3] = char(0x80 | (c & 0x3F));
                continue;
            }
            unit(u);
        }
    }

    // One unit outside a surrogate pair.
    void unit(unsigned u)
    {
        if (u < 0x80) {
            switch (u) {
            case '"':
            case '\\':
                m_out.put('\\');
                m_out.put(char(u));
                return;
            case 8:
                m_out.put("\\b", 2);
                return;
            case 9:
                m_out.put("\\t", 2);
                return;
            case 10:
                m_out.put("\\n", 2);
                return;
            case 12:
                m_out.put("\\f", 2);
                return;
            case 13:
                m_out.put("\\r", 2);
                return;
            default:
                if (u < 0x20) {
                    char* at = m_out.reserve(6);
                    std::memcpy(at, "\\u00", 4);
                    at[4] = kHexDigits[u >> 4];
                    at[5] = kHexDigits[u & 15];
                }
                else {
                    m_out.put(char(u));
                }
                return;
            }
        }
        // 0xE9 becomes C3 A9. This branch also serves Latin-1 bytes from 0x80 up.
        if (u < 0x800) {
            char* at = m_out.reserve(2);
            at[0] = char(0xC0 | (u >> 6));
            at[1] = char(0x80 | (u & 0x3F));
            return;
        }
        // 0x20AC becomes E2 82 AC. Surrogates must not get here; escapedString deals with them
        // first.
        char* at = m_out.reserve(3);
        at[0] = char(0xE0 | (u >> 12));
        at[1] = char(0x80 | ((u >> 6) & 0x3F));
        at[2] = char(0x80 | (u & 0x3F));
    }

    Output& m_out;
    bool m_compact;
};

// Without a container, an empty one of the kind asked for is written.
const Base kEmptyObject = {kContainerHeaderSize, 1, 0};
// The table offset of 0 is never followed, because the length is 0.
const Base kEmptyArray = {kContainerHeaderSize, 0, 0};

void containerToJson(const Base* b, CEkByteArray& out, int indent, bool compact)
{
    // The binary size is close to the compact text's; indentation typically
    // doubles it. A good first guess saves copying the text as it grows.
    const long binary = long(b->size) + 4;
    // The guess is capped so that, added to what out already holds, it stays within the ceiling in
    // Output::grow.
    Output output(out, int(std::min(compact ? binary : 2 * binary, 0x7FFFFF00L - out.size())));
    Writer writer(output, compact);
    writer.containerText(b, indent);
    writer.newline();
}

} // namespace

// Appends to out, keeping what it holds. indent shifts every line except the first and has no
// effect in compact form.
void CEkJsonWriter::objectToJson(const Object* object, CEkByteArray& out, int indent, bool compact)
{
    containerToJson(object ? static_cast<const Base*>(object) : &kEmptyObject, out, indent,
                    compact);
}

void CEkJsonWriter::arrayToJson(const Array* array, CEkByteArray& out, int indent, bool compact)
{
    containerToJson(array ? static_cast<const Base*>(array) : &kEmptyArray, out, indent, compact);
}
