#include "app/player/speech/KSSpeechResult.h"

#include <algorithm>

namespace {

constexpr int32_t kShortestCaptionMs = 800;
constexpr int32_t kLongestCaptionMs = 4000;

// Scripts written without spaces between words, with their own marks.
bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

QString separatorBefore(const QString& text, const QString& word)
{
    if (text.isEmpty() || word.isEmpty() || isCjk(text.back()) || isCjk(word.front()) ||
        word.front().isPunct())
        return {};
    return QStringLiteral(" ");
}

// Display columns: CJK characters are full width, two columns; the length
// aimed at counts full-width units, so Latin text gets twice the characters.
int columns(const QString& text)
{
    int width = 0;
    for (QChar c : text)
        width += isCjk(c) ? 2 : 1;
    return width;
}

QString firstCandidateText(const SKSSpeechWord& word)
{
    return word.candidates.isEmpty() ? QString() : word.candidates.first().w;
}

SKSCaptionSegment openSegment(int32_t bg)
{
    return SKSCaptionSegment{QString(), bg * 10, kShortestCaptionMs};
}

} // namespace

CKSSpeechResult::CKSSpeechResult(QObject* parent) : QObject(parent) {}

bool CKSSpeechResult::isPunctuation(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("?"))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPunct(); });
}

bool CKSSpeechResult::isPunctuationCandidate(const SKSSpeechCandidate& candidate)
{
    return !candidate.w.isEmpty() && isPunctuation(candidate.w);
}

QList<SKSCaptionSegment> CKSSpeechResult::captionSegments() const
{
    QList<SKSCaptionSegment> segments;
    int64_t lastClipKey = 0;
    // The begin of the last timed word put into a segment.
    int32_t lastBegin = 0;
    const int count = words.size();
    for (int i = 0; i < count; ++i) {
        const SKSSpeechWord& word = words.at(i);
        if (word.candidates.isEmpty())
            continue;
        const QString text = word.candidates.first().w;
        const bool mark = isPunctuation(text);
        if (text.isEmpty() || (i == 0 && mark))
            continue;
        // A word said after a silence longer than any caption starts a
        // segment of its own: joined to the words before, it showed seconds
        // before it was said, all through the silence.
        const bool afterSilence =
            !segments.isEmpty() && (word.bg - lastBegin) * 10 >= kLongestCaptionMs;
        if (word.bg > 0)
            lastBegin = word.bg;
        if (segments.isEmpty() || word.clipKey != lastClipKey || afterSilence) {
            // The words before a clip's end or a silence last as long as the
            // last words of all.
            if (!segments.isEmpty())
                segments.last().duration = std::max(segments.last().duration, kShortestCaptionMs);
            segments.append(openSegment(word.bg));
            lastClipKey = word.clipKey;
        }
        SKSCaptionSegment& current = segments.last();
        current.text += separatorBefore(current.text, text) + text;
        if (word.bg > 0)
            current.duration = word.bg * 10 - current.start;

        const bool last = i == count - 1;
        if (last) {
            current.duration = std::max(current.duration, kShortestCaptionMs);
            continue;
        }
        const SKSSpeechWord& next = words.at(i + 1);
        if (mark) {
            const int32_t end = current.start + current.duration;
            if (!next.candidates.isEmpty() && next.bg * 10 - end >= kShortestCaptionMs) {
                current.duration = std::max(current.duration, kShortestCaptionMs);
                segments.append(openSegment(next.bg));
            } else if (current.duration >= kShortestCaptionMs) {
                segments.append(openSegment(word.bg));
            }
            continue;
        }
        const QString nextText = firstCandidateText(next);
        if (isPunctuation(nextText))
            continue;
        const int widest = 2 * maxCaptionLength;
        const int joined = columns(current.text + separatorBefore(current.text, nextText) + nextText);
        if (joined > widest || columns(current.text) >= widest ||
            current.duration >= kLongestCaptionMs)
            segments.append(openSegment(word.bg));
    }
    // A segment opened behind the last words may have received no text.
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const SKSCaptionSegment& s) { return s.text.isEmpty(); }),
                   segments.end());
    return segments;
}

#include "moc_KSSpeechResult.cpp"
