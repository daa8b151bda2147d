/*
 * Installs a static function as the debug output sink and gathers its text in one mutex-guarded
 * list shared by all instances. A nested capture therefore empties the outer one's list, and
 * captures must end in reverse order to restore the right sink.
 */
#pragma once

#include "engine/core/log/EkDebugOutput.h"
#include "engine/core/log/EkMessageLogger.h"

#include <mutex>
#include <string>
#include <vector>

// Captures the engine's debugger output for the life of the object and
// restores the log settings it found.
class EkLogCapture {
public:
    EkLogCapture()
        : m_previousSink(EkSetDebugOutputSink(&EkLogCapture::record)),
          m_previousFilter(EkLogFilterLevel())
    {
        // The sink is already live, so chunks that other threads logged before this point are
        // dropped too.
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    ~EkLogCapture()
    {
        EkSetDebugOutputSink(m_previousSink);
        EkSetLogFilterLevel(m_previousFilter);
    }

    // Every chunk the sink received, unchanged (line endings included).
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    std::string text() const
    {
        std::string all;
        // messages() locks the non-recursive mutex, so this method must not hold it.
        for (const std::string& line : messages())
            all += line;
        return all;
    }
    bool contains(const std::string& fragment) const
    {
        // Searching the joined text also finds a fragment split across chunks.
        return text().find(fragment) != std::string::npos;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }

private:
    static void record(const char* text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().emplace_back(text);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> v;
        return v;
    }

    EkDebugOutputSink m_previousSink;
    int m_previousFilter;
};
