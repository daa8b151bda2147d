#pragma once

#include "engine/core/text/EkString.h"

#include <atomic>
#include <cstdint>
#include <string_view>

// Hash of one path segment of a resource tree, over its UTF-16 code units.
uint32_t EkResourceNameHash(std::u16string_view segment);

// One compiled resource tree: three blocks of static program data (tree
// nodes, names, file records) that the build produced from a bundle folder.
// Every integer in them is big-endian. The root does not own the blocks.
//
// Counted: the registry holds one reference, and so does every lookup record
// that found something in this tree; the last release deletes it.
class CEkResourceRoot {
public:
    enum NodeFlags { Compressed = 0x0001, Directory = 0x0002 };

    CEkResourceRoot(int version, const unsigned char* tree, const unsigned char* names,
                    const unsigned char* data);
    CEkResourceRoot(const CEkResourceRoot&) = delete;
    CEkResourceRoot& operator=(const CEkResourceRoot&) = delete;
    virtual ~CEkResourceRoot() = default;

    // Compiled trees are program data, always mounted at ":/".
    virtual CEkString mappingRoot() const { return CEkString(); }
    virtual int type() const { return 0; }

    bool equals(int version, const unsigned char* tree, const unsigned char* names,
                const unsigned char* data) const
    {
        return m_version == version && m_tree == tree && m_names == names && m_data == data;
    }

    void ref() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void deref()
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // The node of a clean absolute path ("/" is node 0), or -1. Empty
    // segments are skipped; names compare case-sensitively.
    int findNode(std::u16string_view path) const;

    int flags(int node) const;
    bool isContainer(int node) const { return flags(node) & Directory; }
    bool isCompressed(int node) const { return flags(node) & Compressed; }
    uint32_t childCount(int node) const;
    int firstChild(int node) const;
    // A file node's stored bytes (past their 4-byte length) and that length.
    const unsigned char* data(int node, int64_t* storedLength) const;

private:
    const unsigned char* nodeRecord(int node) const { return m_tree + node * m_nodeSize; }
    uint32_t nameHash(int node) const;
    bool nameEquals(int node, std::u16string_view segment) const;

    const unsigned char* m_tree;
    const unsigned char* m_names;
    const unsigned char* m_data;
    int m_version;
    int m_nodeSize;
    std::atomic<int> m_refCount{0};
};
