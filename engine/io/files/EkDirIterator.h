#pragma once

#include "engine/io/files/EkFileInfo.h"

#include <memory>
#include <vector>

// Lists the entries of a directory in the order the system gives them,
// optionally walking its subdirectories depth first (a directory comes right
// before its own entries), filtered by kind, visibility and permissions.
class CEkDirIterator {
public:
    enum Filter : int {
        Dirs = 0x0001,
        Files = 0x0002,
        Drives = 0x0004,
        AllEntries = Dirs | Files | Drives,
        NoSymLinks = 0x0008,
        Readable = 0x0010,
        Writable = 0x0020,
        Executable = 0x0040,
        Hidden = 0x0100,
        System = 0x0200,
        AllDirs = 0x0400,
        NoDot = 0x2000,
        NoDotDot = 0x4000,
        NoDotAndDotDot = NoDot | NoDotDot,
        NoFilter = -1,
    };
    enum IteratorFlag : int { NoIteratorFlags = 0, Subdirectories = 0x2 };

    explicit CEkDirIterator(const CEkString& path, int filters = NoFilter,
                            int flags = NoIteratorFlags);
    ~CEkDirIterator();
    CEkDirIterator(const CEkDirIterator&) = delete;
    CEkDirIterator& operator=(const CEkDirIterator&) = delete;

    bool hasNext() const;
    // Moves on and returns the new current entry's path.
    CEkString next();
    CEkFileInfo fileInfo() const;

private:
    struct Listing;

    void pushListing(const CEkString& path);
    void advance();
    bool matches(const CEkFileInfo& entry) const;

    int m_filters;
    int m_flags;
    std::vector<std::unique_ptr<Listing>> m_listings;
    CEkFileInfo m_current;
    CEkFileInfo m_next;
};
