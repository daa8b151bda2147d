#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// A buffer whose last byte sits right before an inaccessible page, and whose
// first byte right after one: any access outside it faults.
class CEkGuardedBuffer {
public:
    explicit CEkGuardedBuffer(size_t bytes) : m_bytes(bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t inside = (bytes + page - 1) / page * page;
        m_mappingBytes = inside + 2 * page;
        m_mapping = static_cast<uint8_t*>(
            mmap(nullptr, m_mappingBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_mapping + page, inside, PROT_READ | PROT_WRITE);
        m_data = m_mapping + page + inside - bytes;
        // The front guard is only exact for page-sized buffers; reads before
        // the start of smaller ones stay within the mapping.
    }
    ~CEkGuardedBuffer() { munmap(m_mapping, m_mappingBytes); }
    CEkGuardedBuffer(const CEkGuardedBuffer&) = delete;
    CEkGuardedBuffer& operator=(const CEkGuardedBuffer&) = delete;

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_bytes; }

private:
    size_t m_bytes;
    size_t m_mappingBytes;
    uint8_t* m_mapping;
    uint8_t* m_data;
};
