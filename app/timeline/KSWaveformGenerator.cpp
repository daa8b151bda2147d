#include "app/timeline/KSWaveformGenerator.h"

#include "engine/export/thumbnails/EkWaveformEngine.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QtDebug>

void CKSWaveformGeneratorGetter::onWaveformReady(int64_t taskId, int64_t samplesPerPoint,
                                                 int64_t startPoint,
                                                 const std::vector<float>* channel0,
                                                 const std::vector<float>* channel1)
{
    if (!m_generator)
        return;
    IKSWaveformGeneratorCallBack* receiver = m_generator->callBack();
    if (!receiver)
        return;
    static const std::vector<float> kNone;
    receiver->onWaveformGenerated(channel0 ? *channel0 : kNone, channel1 ? *channel1 : kNone,
                                  int(samplesPerPoint), startPoint, taskId);
}

void CKSWaveformGeneratorGetter::onWaveformFailed(int64_t taskId, int64_t samplesPerPoint)
{
    qDebug().noquote() << QString("wave form result failed:[taskId-%1,sample-%2]")
                              .arg(taskId)
                              .arg(samplesPerPoint);
}

CKSWaveformGenerator::~CKSWaveformGenerator()
{
    m_context = nullptr;
    m_receiver = nullptr;
    if (m_getter) {
        m_getter->detach();
        m_getter->release();
    }
}

void CKSWaveformGenerator::setStreamingContext(CEkStreamingContext* context)
{
    m_context = context;
    CKSWaveformGeneratorGetter* previous = m_getter;
    m_getter = new CKSWaveformGeneratorGetter(this);
    if (previous) {
        previous->detach();
        previous->release();
    }
}

int64_t CKSWaveformGenerator::getTotalSamples(const QString& path) const
{
    if (path.isEmpty() || !m_context)
        return 0;
    SEkAVFileInfo info;
    if (!m_context->getAVFileInfo(CEkString::fromQString(path), &info, 0, nullptr) ||
        info.audioStreamCount <= 0)
        return 0;
    const SEkAudioStreamInfo& audio = info.audioStreamInfo[0];
    return int64_t(double(audio.duration) / 1000000.0 * audio.sampleRate + 0.5);
}

int64_t CKSWaveformGenerator::getWaveform(const QString& path, int samplesPerGroup,
                                          int64_t startPoint, int64_t pointCount)
{
    if (path.isEmpty() || !m_context)
        return 0;
    return m_context->getWaveform(m_getter, CEkString::fromQString(path), samplesPerGroup,
                                  startPoint, pointCount);
}

void CKSWaveformGenerator::cancelTask(int64_t taskId)
{
    CEkWaveformEngine* engine = m_context ? m_context->waveformEngine() : nullptr;
    if (engine)
        engine->cancelTask(taskId > 0 ? taskId : 0);
}
