#pragma once

#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"

#include <QRegExp>
#include <QXmlStreamWriter>

// A default timeline with two video tracks of one 6 s clip each, for moving
// objects from the source track to the target track.
class KSTwoTrackFixture : public KSEngineManagerFixture {
public:
    // The object's project-file element as write(writer) writes it, without
    // its in point.
    template <class Write>
    static std::string elementWithoutTime(Write write)
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        write(writer);
        return QString::fromUtf8(element).remove(QRegExp(" inPoint=\"\\d+\"")).toStdString();
    }

protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        path = makeClip("clip.mp4", 6, "320x240");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        source = timeline->appendVideoTrack();
        target = timeline->appendVideoTrack();
        ASSERT_TRUE(source && target);
        ASSERT_NE(source->appendClip(path), nullptr);
        ASSERT_NE(target->appendClip(path), nullptr);
    }

    QString path;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* source = nullptr;
    CKSVideoTrack* target = nullptr;
};
