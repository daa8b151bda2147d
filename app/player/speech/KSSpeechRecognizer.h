#pragma once

// The offline speech recogniser behind captions from speech, in the shape of
// a dictation service: log in once (the model loads), then one session per
// PCM file (16 kHz, 16-bit mono) that is fed in chunks and answers UTF-8 JSON
// result pieces. Texts returned stay valid until the session's next call.
class IKSSpeechRecognizer {
public:
    // Audio status of a write.
    enum AudioStatus : int { AudioFirst = 1, AudioContinue = 2, AudioLast = 4 };
    // End-point status: the recogniser has found the end of the speech.
    enum EndPointStatus : int { EndPointNone = 0, EndPointInSpeech = 1, EndPointAfterSpeech = 3 };
    // Recognition status: a piece is ready, none yet, or the result is complete.
    enum RecognitionStatus : int {
        ResultReady = 0,
        ResultPending = 2,
        ResultComplete = 5,
    };

    virtual ~IKSSpeechRecognizer() = default;

    // 0 on success, else an error code.
    virtual int login(const char* user, const char* password, const char* parameters) = 0;
    virtual int logout() = 0;
    // The session's id, or null with a non-zero error code.
    virtual const char* sessionBegin(const char* grammarList, const char* parameters,
                                     int* errorCode) = 0;
    // Null data with length 0 closes the audio (status AudioLast).
    virtual int audioWrite(const char* session, const void* data, unsigned int length,
                           int audioStatus, int* endPointStatus, int* recognitionStatus) = 0;
    // The next result piece, or null when none is ready.
    virtual const char* getResult(const char* session, int* recognitionStatus, int waitTime,
                                  int* errorCode) = 0;
    virtual int sessionEnd(const char* session, const char* hints) = 0;
};
