// Result pieces into words, and words onto the timeline.
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

// Appends the words of one recognition piece to result and keeps the words already there. Every
// path returns true, so a null result or text that is no JSON object shows only in that nothing is
// added.
bool CKSVoiceIdentifyHelper::parseRecognitionJson(const QString& json, int64_t clipKey,
                                                  CKSSpeechResult* result)
{
    if (!result)
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (!document.isNull() && error.error == QJsonParseError::NoError)
        qDebug() << "speed json parse success!";
    if (!document.isObject())
        return true;
    const QJsonObject piece = document.object();
    if (piece.value("sn").isDouble())
        result->sn = int32_t(piece.value("sn").toDouble());
    if (piece.value("ls").isBool())
        result->ls = piece.value("ls").toBool();
    const QJsonArray elements = piece.value("ws").toArray();
    int32_t previousBegin = 0;
    for (const QJsonValue& element : elements) {
        SKSSpeechWord word;
        // A word without a numeric begin takes that of the word before it, or 0 at the start:
        // begins of 120, missing and 180 are stored as 120, 120 and 180.
        word.bg = previousBegin;
        word.clipKey = clipKey;
        const QJsonObject object = element.toObject();
        if (object.value("bg").isDouble())
            word.bg = int32_t(object.value("bg").toDouble());
        for (const QJsonValue& value : object.value("cw").toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject candidate = value.toObject();
            word.candidates.append(
                SKSSpeechCandidate{float(candidate.value("sc").toDouble()),
                                   candidate.value("w").toString()});
        }
        previousBegin = word.bg;
        // A word without candidates is still stored here; convertWordTimes drops it.
        result->words.append(word);
    }
    return true;
}

bool CKSVoiceIdentifyHelper::convertWordTimes(CKSSpeechResult* result, double offset,
                                              double speed, double inPoint)
{
    if (!result || result->words.isEmpty())
        return false;
    // The negated test catches NaN as well as zero and negative speeds before the division below.
    if (!(speed > 0.0)) {
        qWarning().noquote() << "speech words: clip speed" << speed << "taken as 1";
        speed = 1.0;
    }
    QList<SKSSpeechWord>& words = result->words;
    for (int i = 0; i < words.size();) {
        SKSSpeechWord& word = words[i];
        if (word.candidates.isEmpty()) {
            // The index stays put because the next word moves into this place; the reference word
            // must not be used after the removal.
            words.removeAt(i);
            continue;
        }
        const bool mark =
            i >= 1 && CKSSpeechResult::isPunctuationCandidate(word.candidates.first());
        // A mark without a time of its own sits on the word it follows.
        if (mark && word.bg == 0 && i >= 2 && words.at(i - 1).bg > 0) {
            // The word before is already converted, so its time is copied as it is; converting it
            // again would add the offset twice.
            word.bg = words.at(i - 1).bg;
            word.clipKey = int64_t(inPoint);
        } else {
            // With bg 250, speed 2, offset 100 and inPoint 3000000 this gives 125 + 100 + 300 =
            // 525; a fraction is cut toward zero.
            word.bg = int32_t(std::trunc(word.bg / speed + offset + inPoint / 1000 / 10));
        }
        ++i;
    }
    return true;
}
