#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

// One of the recogniser's guesses for a word; the first of a word is the best.
struct SKSSpeechCandidate {
    float sc = 0.0f;
    QString w;
};

// A recognised word. `bg` counts 10-millisecond steps: from the start of the
// audio piece as recognised, on the timeline once placed.
struct SKSSpeechWord {
    int32_t bg = 0;
    QList<SKSSpeechCandidate> candidates;
    // The in point (microseconds) of the clip the word came from.
    int64_t clipKey = 0;
};

// One caption cut from the words: timeline milliseconds.
struct SKSCaptionSegment {
    QString text;
    int32_t start = 0;
    int32_t duration = 0;
};

// The words of one recognition result piece ("sn", "ls", "ws"), and the
// cutting of a clip's words into caption segments.
class CKSSpeechResult : public QObject {
    Q_OBJECT
public:
    explicit CKSSpeechResult(QObject* parent = nullptr);

    // A non-empty text of punctuation marks only; the single "?" is kept as
    // a word.
    static bool isPunctuation(const QString& text);
    static bool isPunctuationCandidate(const SKSSpeechCandidate& candidate);

    // Segments of at most about `maxCaptionLength` full-width characters (two
    // Latin characters count as one), opened again
    // after a pause of 800 ms behind a mark, after 4000 ms, and per clip.
    // CJK text joins without separators, other words with one space. Segments
    // left without text are dropped.
    QList<SKSCaptionSegment> captionSegments() const;

    int32_t maxCaptionLength = 13;
    int32_t sn = 0;
    bool ls = false;
    QList<SKSSpeechWord> words;
};
