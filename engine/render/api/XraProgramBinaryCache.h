#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CXraOglContext;
struct SXraProgramBinaryOrigin;

// The 40-character lower-case hexadecimal SHA-1 of a program's stage texts
// in stage order (vertex then fragment, or the one compute stage); it names
// the program's file in the binary cache.
CEkByteArray XraComputeProgramKey(const std::vector<CEkByteArray>& stageTexts);

// Linked GL programs kept on disk as driver program binaries, one file per
// program key, so that a program compiles once per driver and GPU across
// runs. A file made by another driver, GPU, profile or format is deleted the
// first time it fails to load. Used only where the context supports program
// binaries; both calls need that context current.
class CXraProgramBinaryCache {
public:
    // The process-wide cache over the user's generic cache folder, else the
    // application's cache folder.
    static CXraProgramBinaryCache& Instance();

    CXraProgramBinaryCache();
    // A cache over `folderPath` (ending in "/"), made with its parents when
    // missing; it writes only when the folder is writable.
    explicit CXraProgramBinaryCache(const CEkString& folderPath);

    const CEkString& GetFolderPath() const { return m_folderPath; }
    bool IsUsable() const { return m_usable; }

    // Loads the binary stored for `key` into `program`; true when it links.
    bool Load(CXraOglContext& context, const CEkByteArray& key, uint32_t program);
    // Stores the binary of a linked program under `key`; failures are logged.
    void Save(CXraOglContext& context, const CEkByteArray& key, uint32_t program);

private:
    bool useFolder(const CEkString& folderPath);
    static CEkByteArray glString(CXraOglContext& context, uint32_t name);
    static SXraProgramBinaryOrigin currentOrigin(CXraOglContext& context);
    static int32_t programValue(CXraOglContext& context, uint32_t program, uint32_t name);

    CEkString m_folderPath;
    bool m_usable = false;
};
