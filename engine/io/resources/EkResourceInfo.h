#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkResourceRoot;

// What the registered resource trees hold under one name: resolved lazily,
// and again at every use while it is not found. Owned by one file engine.
class CEkResourceInfo {
public:
    explicit CEkResourceInfo(const CEkString& name = CEkString());
    ~CEkResourceInfo();
    CEkResourceInfo(const CEkResourceInfo&) = delete;
    CEkResourceInfo& operator=(const CEkResourceInfo&) = delete;

    // Forgets the lookup; the next use resolves the new name.
    void setFileName(const CEkString& name);

    // Resolves the name unless that already succeeded; true when found.
    bool ensureInitialized();

    bool isValid() const { return !m_related.empty(); }
    const CEkString& fileName() const { return m_fileName; }
    // Always begins with ":"; a name without "/" after its colon gains one.
    const CEkString& absoluteFileName() const { return m_absoluteFileName; }
    bool isContainer() const { return m_container; }
    bool isCompressed() const { return m_compressed; }
    // The stored length of a file (compressed or not).
    int64_t size() const { return m_size; }
    // The stored bytes, inside the program's data.
    const unsigned char* data() const { return m_data; }

private:
    bool load(const CEkString& path);
    void clearRelated();

    CEkString m_fileName;
    CEkString m_absoluteFileName;
    std::vector<CEkResourceRoot*> m_related;
    bool m_container = false;
    bool m_compressed = false;
    int64_t m_size = 0;
    const unsigned char* m_data = nullptr;
};

// The form in which trees are searched: the clean path, without the first of
// two leading slashes.
CEkString EkResourceCleanPath(const CEkString& path);
