/*
 * Shared helpers for the device tests: they turn byte arrays and whole files into std::string for
 * comparison, and run code whose process-wide effects must not reach the test process.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "tests/support/EkStringTestUtil.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline std::string EkBytes(const CEkByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline std::string EkReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EkWriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Runs body in a forked child and returns the text it produced.
inline std::string EkRunInChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = body();
        // The child leaves through _exit, so exit handlers and stream buffers inherited from the
        // parent do not run or flush a second time.
        const ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char chunk[256];
    ssize_t n;
    // Reading up to end of file comes before waitpid: a child with more output than the pipe holds
    // would otherwise block forever.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}
