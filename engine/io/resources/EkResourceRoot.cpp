#include "engine/io/resources/EkResourceRoot.h"

namespace {

uint16_t readU16(const unsigned char* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t readU32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Offsets inside a node record.
constexpr int kNameOffset = 0;
constexpr int kFlags = 4;
constexpr int kChildCount = 6;
constexpr int kFirstChildOrData = 10;

} // namespace

uint32_t EkResourceNameHash(std::u16string_view segment)
{
    uint32_t h = 0;
    for (char16_t unit : segment) {
        h = (h << 4) + unit;
        h ^= (h & 0xF0000000u) >> 23;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

CEkResourceRoot::CEkResourceRoot(int version, const unsigned char* tree, const unsigned char* names,
                                 const unsigned char* data)
    : m_tree(tree), m_names(names), m_data(data), m_version(version),
      m_nodeSize(version >= 2 ? 22 : 14)
{
}

int CEkResourceRoot::flags(int node) const
{
    return readU16(nodeRecord(node) + kFlags);
}

uint32_t CEkResourceRoot::childCount(int node) const
{
    return readU32(nodeRecord(node) + kChildCount);
}

int CEkResourceRoot::firstChild(int node) const
{
    return int(readU32(nodeRecord(node) + kFirstChildOrData));
}

const unsigned char* CEkResourceRoot::data(int node, int64_t* storedLength) const
{
    const unsigned char* record = m_data + readU32(nodeRecord(node) + kFirstChildOrData);
    *storedLength = readU32(record);
    return record + 4;
}

uint32_t CEkResourceRoot::nameHash(int node) const
{
    return readU32(m_names + readU32(nodeRecord(node) + kNameOffset) + 2);
}

bool CEkResourceRoot::nameEquals(int node, std::u16string_view segment) const
{
    if (node == 0) // the root's name is empty and never stored
        return segment.empty();
    const unsigned char* record = m_names + readU32(nodeRecord(node) + kNameOffset);
    if (readU16(record) != segment.size())
        return false;
    const unsigned char* units = record + 6;
    for (size_t i = 0; i < segment.size(); ++i)
        if (readU16(units + 2 * i) != segment[i])
            return false;
    return true;
}

int CEkResourceRoot::findNode(std::u16string_view path) const
{
    if (path == u"/")
        return 0;

    uint32_t count = childCount(0);
    int first = firstChild(0);
    size_t pos = 0;
    while (count > 0) {
        while (pos < path.size() && path[pos] == u'/')
            ++pos;
        if (pos == path.size())
            break;
        size_t end = path.find(u'/', pos);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view segment = path.substr(pos, end - pos);
        pos = end;
        const uint32_t hash = EkResourceNameHash(segment);

        // Children sit at consecutive indices ordered by hash.
        int64_t l = 0;
        int64_t r = int64_t(count) - 1;
        int64_t m = (l + r + 1) / 2;
        while (r != l) {
            const uint32_t probe = nameHash(first + int(m));
            if (probe == hash)
                break;
            if (hash < probe)
                r = m - 1;
            else
                l = m;
            m = (l + r + 1) / 2;
        }
        int node = first + int(m);
        if (nameHash(node) != hash)
            return -1;

        // Several names may share a hash: step back to the first of them.
        while (node > first && nameHash(node - 1) == hash)
            --node;
        const int last = first + int(count);
        while (node < last && nameHash(node) == hash && !nameEquals(node, segment))
            ++node;
        if (node == last || nameHash(node) != hash)
            return -1;

        while (pos < path.size() && path[pos] == u'/')
            ++pos;
        if (pos == path.size())
            return node;
        if (!isContainer(node))
            return -1;
        count = childCount(node);
        first = firstChild(node);
    }
    return -1;
}
