#pragma once

#include "engine/project/EkProjThemeDescription.h"

#include <memory>
#include <vector>

class CEkAppFxInstance;
class IEkProjectContext;

// A theme loaded from its package for one aspect ratio. It makes the effect
// instances the theme puts on clips, cuts and the timeline, new ones for
// each caller, through the streaming context.
class CEkProjTheme {
public:
    CEkProjTheme(IEkProjectContext* context, SEkThemeDescription description,
                 CEkString captionStyleDescription);

    // The installed, usable package of the id loaded for the aspect ratio;
    // null after a critical line when there is none or it cannot be loaded.
    static std::unique_ptr<CEkProjTheme> load(IEkProjectContext* context, const CEkString& id,
                                              uint32_t aspectFlag);

    const CEkString& directory() const { return m_description.directory; }
    const SEkThemeClipPart& title() const { return m_description.title; }
    const SEkThemeClipPart& trailer() const { return m_description.trailer; }
    bool hasTitle() const { return m_description.title.present; }
    bool hasTrailer() const { return m_description.trailer.present; }
    // The look the theme gives captions styled "theme"; may be empty.
    const CEkString& captionStyleDescription() const { return m_captionStyle; }
    const std::vector<CEkString>& musicFiles() const { return m_description.musicFiles; }
    bool loopsLastMusicFile() const { return m_description.loopLastMusicFile; }

    // New instances, each with a reference for the caller; an effect the
    // registry cannot make is left out.
    // The effects of the title or of the trailer.
    std::vector<CEkAppFxInstance*> createPartFx(const SEkThemeClipPart& part) const;
    // The clip effects of position i of n.
    std::vector<CEkAppFxInstance*> createClipFx(int count, int position) const;
    std::vector<CEkAppFxInstance*> createTimelineFilters() const;
    // The transition of cut j of n cuts: false when no entry applies. Else
    // the winning entry's effect name and a new instance of it (null when it
    // names no effect the registry knows, as "None" does).
    bool createTransition(int cut, int cuts, CEkAppFxInstance** instance, CEkString* name) const;

private:
    CEkAppFxInstance* createFx(const SEkThemeFx& fx) const;
    void appendFx(const SEkThemeFx& fx, std::vector<CEkAppFxInstance*>* instances) const;

    IEkProjectContext* m_context;
    SEkThemeDescription m_description;
    CEkString m_captionStyle;
};
