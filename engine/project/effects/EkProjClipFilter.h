#pragma once

#include "engine/project/effects/EkProjAppFx.h"

#include <map>

class CEkProjClip;

// An effect in one of a clip's lists. The clip keeps its position equal to
// its index in the list.
class CEkProjClipFilter : public CEkProjAppFx {
public:
    enum ListKind { VideoList = 0, AudioList = 1 };

    void detach(IEkProjectContext* context) override;

    CEkProjClip* getClip() const { return m_clip; }
    int32_t getListKind() const { return m_listKind; }
    int32_t getIndex() const { return m_index; }

protected:
    CEkProjClipFilter(int32_t objectType, CEkProjClip* clip, int32_t listKind,
                      CEkAppFxInstance* instance, IEkProjectContext* context)
        : CEkProjAppFx(objectType, instance, context), m_clip(clip), m_listKind(listKind)
    {
    }

private:
    friend class CEkProjClip;

    CEkProjClip* m_clip;
    int32_t m_listKind;
    int32_t m_index = -1;
};

// Where a video effect comes from.
enum EkProjFxSourceKind : int32_t {
    EkBuiltinFxSource = 0,
    EkPackagedFxSource = 1,
    EkCustomFxSource = 2,
};

class CEkProjVideoFx : public CEkProjClipFilter {
public:
    // Adopts the caller's reference on the instance.
    CEkProjVideoFx(CEkProjClip* clip, int32_t sourceKind, CEkAppFxInstance* instance,
                   IEkProjectContext* context)
        : CEkProjClipFilter(EkProjVideoFxType, clip, VideoList, instance, context),
          m_sourceKind(sourceKind)
    {
    }

    void detach(IEkProjectContext* context) override;
    // A packaged storyboard effect takes the package's description file for
    // the new aspect ratio.
    void onTimelineAspectRatioChanged(uint32_t aspectFlag) override;
    // Switches a packaged storyboard effect to its cached description file of
    // the aspect-ratio index, once per change of index.
    virtual void selectCachedDescriptionFile(int64_t aspectRatioIndex);

    int32_t getSourceKind() const { return m_sourceKind; }
    const CEkString& getPackageId() const { return m_packageId; }
    void setPackageId(const CEkString& id) { m_packageId = id; }
    // The package's description file of each aspect-ratio index.
    void setDescriptionFiles(std::map<int64_t, CEkString> files)
    {
        m_descriptionFiles = std::move(files);
    }

private:
    bool isPackagedStoryboard(bool allow3D) const;

    int32_t m_sourceKind;
    CEkString m_packageId;
    std::map<int64_t, CEkString> m_descriptionFiles;
    int64_t m_lastAspectRatioIndex = -1;
};

class CEkProjAudioFx : public CEkProjClipFilter {
public:
    // Adopts the caller's reference on the instance.
    CEkProjAudioFx(CEkProjClip* clip, CEkAppFxInstance* instance, IEkProjectContext* context)
        : CEkProjClipFilter(EkProjAudioFxType, clip, AudioList, instance, context)
    {
    }

    void detach(IEkProjectContext* context) override;
};
