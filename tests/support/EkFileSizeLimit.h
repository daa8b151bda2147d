#pragma once

// While it lives, no file of the process grows past the given size: a write
// beyond it fails with EFBIG instead of ending the process, as a write to a
// full disk fails.

#include <csignal>
#include <sys/resource.h>

class CEkFileSizeLimit {
public:
    explicit CEkFileSizeLimit(rlim_t bytes) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~CEkFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CEkFileSizeLimit(const CEkFileSizeLimit&) = delete;
    CEkFileSizeLimit& operator=(const CEkFileSizeLimit&) = delete;

    bool active() const { return m_active; }

private:
    void (*m_previousHandler)(int);
    rlimit m_previous{};
    bool m_active = false;
};
