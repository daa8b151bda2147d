#pragma once

#include <cstdint>

// What the file system said about one entry, and which of it is known. There
// are no time stamps.
class CEkFileSystemMetaData {
public:
    enum MetaDataFlag : uint32_t {
        OwnerReadPermission = 0x4000,
        OwnerWritePermission = 0x2000,
        OwnerExecutePermission = 0x1000,
        UserReadPermission = 0x0400,
        UserWritePermission = 0x0200,
        UserExecutePermission = 0x0100,
        GroupReadPermission = 0x0040,
        GroupWritePermission = 0x0020,
        GroupExecutePermission = 0x0010,
        OtherReadPermission = 0x0004,
        OtherWritePermission = 0x0002,
        OtherExecutePermission = 0x0001,
        Permissions = 0xFFFF,

        LinkType = 0x00010000,
        FileType = 0x00020000,
        DirectoryType = 0x00040000,
        HiddenAttribute = 0x00100000,
        SizeAttribute = 0x00200000,
        ExistsAttribute = 0x00400000,
        SequentialType = 0x00800000,
        // A Windows shortcut file; this platform has none, so it is never set.
        WinLnkType = 0x08000000,
    };

    bool hasFlags(uint32_t flags) const { return (knownFlagsMask & flags) == flags; }
    void clear() { knownFlagsMask = 0; }
    void clearFlags(uint32_t flags)
    {
        knownFlagsMask &= ~flags;
        entryFlags &= ~flags;
    }
    bool exists() const { return (entryFlags & ExistsAttribute) != 0; }
    bool isDirectory() const { return (entryFlags & DirectoryType) != 0; }

    uint32_t knownFlagsMask = 0;
    uint32_t entryFlags = 0;
    int64_t size = -1;
    // The entry's own mode bits as the system reported them (type and permissions).
    uint32_t mode = 0;
};
