#pragma once

// A recogniser that follows a script, for the timing and error paths of the
// identify helper: it records every write and answers the text the script
// gives for a session once its audio is closed.
#include "app/player/speech/KSSpeechRecognizer.h"

#include <QByteArray>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class KSScriptedRecognizer : public IKSSpeechRecognizer {
public:
    struct Write {
        unsigned length;
        int audioStatus;
        bool operator==(const Write& other) const
        {
            return length == other.length && audioStatus == other.audioStatus;
        }
    };
    struct Session {
        std::vector<Write> writes;
        QByteArray audio;
        bool ended = false;
    };

    // What a session answers after its audio is closed (by session index).
    std::function<std::string(int session, const QByteArray& audio)> answer;
    // Called on every write with the session index and the write's index.
    std::function<void(int session, int write)> onWrite;
    // End-point status 3 is reported on this write of every session.
    int endPointOnWrite = -1;
    int beginError = 0;
    int resultError = 0;
    bool neverComplete = false;

    int login(const char*, const char*, const char*) override { return 0; }
    int logout() override { return 0; }

    const char* sessionBegin(const char*, const char*, int* errorCode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *errorCode = beginError;
        if (beginError)
            return nullptr;
        m_sessions.emplace_back();
        m_ids.push_back(std::to_string(m_sessions.size() - 1));
        m_answered = false;
        return m_ids.back().c_str();
    }

    int audioWrite(const char* id, const void* data, unsigned length, int audioStatus,
                   int* endPoint, int* status) override
    {
        int index = 0;
        int write = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            index = std::stoi(id);
            Session& session = m_sessions[size_t(index)];
            write = int(session.writes.size());
            session.writes.push_back({length, audioStatus});
            if (data)
                session.audio.append(static_cast<const char*>(data), int(length));
            *endPoint = write == endPointOnWrite ? EndPointAfterSpeech : EndPointInSpeech;
            *status = audioStatus == AudioLast ? ResultReady : ResultPending;
        }
        if (onWrite)
            onWrite(index, write);
        return 0;
    }

    const char* getResult(const char* id, int* status, int, int* errorCode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *errorCode = resultError;
        if (resultError || neverComplete || m_answered) {
            *status = ResultPending;
            return nullptr;
        }
        const int index = std::stoi(id);
        m_text = answer ? answer(index, m_sessions[size_t(index)].audio) : std::string();
        m_answered = true;
        *status = ResultComplete;
        return m_text.c_str();
    }

    int sessionEnd(const char* id, const char*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions[size_t(std::stoi(id))].ended = true;
        return 0;
    }

    std::vector<Session> sessions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sessions;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Session> m_sessions;
    std::vector<std::string> m_ids;
    std::string m_text;
    bool m_answered = false;
};
