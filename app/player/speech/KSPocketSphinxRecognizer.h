#pragma once

#include "app/player/speech/KSSpeechRecognizer.h"

#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

struct ps_decoder_s;

// The recogniser over Debian's pocketsphinx with its US English model, fully
// offline. Login loads the model once; a session decodes the audio as it is
// written and answers one JSON piece per utterance that the voice activity
// detection closes: {"sn":n,"ls":last,"ws":[{"bg":frame,"cw":[{"sc":s,"w":"word"}]}]}
// with "bg" in 10 ms frames from the start of the session's audio. Fillers
// and silences are left out. One session at a time; calls may come from any
// thread.
class CKSPocketSphinxRecognizer : public IKSSpeechRecognizer {
public:
    enum Error : int {
        ErrorNone = 0,
        ErrorModelMissing = 10102,
        ErrorDecoder = 10103,
        ErrorNotLoggedIn = 10108,
        ErrorInvalidSession = 10109,
        ErrorBusy = 10110,
        ErrorUnsupportedLanguage = 10111,
        ErrorInvalidParameter = 10112,
    };

    explicit CKSPocketSphinxRecognizer(const QString& modelFolder = defaultModelFolder());
    ~CKSPocketSphinxRecognizer() override;

    // The folder of pocketsphinx-en-us.
    static QString defaultModelFolder();
    // The only language its model recognises.
    static constexpr char kLanguage[] = "en_us";

    int login(const char* user, const char* password, const char* parameters) override;
    int logout() override;
    const char* sessionBegin(const char* grammarList, const char* parameters,
                             int* errorCode) override;
    int audioWrite(const char* session, const void* data, unsigned int length, int audioStatus,
                   int* endPointStatus, int* recognitionStatus) override;
    const char* getResult(const char* session, int* recognitionStatus, int waitTime,
                          int* errorCode) override;
    int sessionEnd(const char* session, const char* hints) override;

    // How many times a model was loaded (once per successful first login).
    int modelLoads() const;

private:
    struct Session {
        std::string id;
        bool speechSeen = false;
        bool closed = false;
        int utterances = 0;
        std::string oddByte;
        std::deque<std::string> pieces;
        std::string answered;
    };

    Session* findSession(const char* id);
    void decode(const char* data, size_t length);
    // Ends the decoder's utterance and queues its words as one piece.
    void finishUtterance(bool last);
    int statusOf(const Session& session) const;

    QString m_modelFolder;
    mutable std::mutex m_mutex;
    ps_decoder_s* m_decoder = nullptr;
    std::unique_ptr<Session> m_session;
    int m_sessionCount = 0;
    int m_modelLoads = 0;
};
