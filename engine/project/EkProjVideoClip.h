#pragma once

#include "engine/project/EkProjClip.h"

// A clip of a video track: a video file or a still image.
class CEkProjVideoClip : public CEkProjClip {
public:
    enum ThemeRole { Ordinary = 0, ThemeTitle = 1, ThemeTrailer = 2 };

    CEkProjVideoClip(CEkProjTrack* track, IEkProjectContext* context, bool image)
        : CEkProjClip(track, VideoClip, EkProjVideoClipType, context), m_image(image)
    {
    }

    // Same image flag and extra rotation.
    CEkProjClip* createSibling(CEkProjTrack* track) const override
    {
        CEkProjVideoClip* sibling = new CEkProjVideoClip(track, context(), m_image);
        sibling->m_extraRotation = m_extraRotation;
        return sibling;
    }
    bool setAVFileType(bool image) override
    {
        m_image = image;
        return m_image;
    }

    bool isImage() const { return m_image; }
    int32_t getThemeRole() const { return m_themeRole; }
    void setThemeRole(int32_t role) { m_themeRole = role; }
    // Quarter turns added to the file's own rotation.
    int32_t getExtraRotation() const { return m_extraRotation; }
    void setExtraRotation(int32_t quarterTurns) { m_extraRotation = quarterTurns; }

private:
    bool m_image;
    int32_t m_themeRole = Ordinary;
    int32_t m_extraRotation = 0;
};
