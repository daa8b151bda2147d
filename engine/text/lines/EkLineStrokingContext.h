#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/text/lines/EkLineInfo.h"

class CEkLineMeshCache;
class CEkLineMeshSet;

// Line infos read from files, shared by path among the contexts of one
// effect instance.
using CEkLineInfoRegistry = CEkStoryboardObjectRegistry<CEkLineInfo>;

// Gives one use of a file's line info back; the last use deletes it.
void EkReleaseLineInfo(CEkLineInfoRegistry* registry, CEkLineInfo* lineInfo);
// The registry's teardown with its effect instance: line infos still in use
// are reported and deleted.
void EkDestroyLineInfoRegistry(CEkLineInfoRegistry* registry);

// What one line stroking effect instance shares among its contexts: the
// registry of file line infos and the cache of stroke meshes (round caps
// and joins). Both live and die with the instance.
class CEkLineStrokingInstance {
public:
    CEkLineStrokingInstance();
    ~CEkLineStrokingInstance();
    CEkLineStrokingInstance(const CEkLineStrokingInstance&) = delete;
    CEkLineStrokingInstance& operator=(const CEkLineStrokingInstance&) = delete;

    CEkLineInfoRegistry* lineInfoRegistry() const { return m_lineInfoRegistry; }
    CEkLineMeshCache* meshCache() const { return m_meshCache; }

private:
    CEkLineInfoRegistry* m_lineInfoRegistry;
    CEkLineMeshCache* m_meshCache;
};

// The lines one use of the line stroking effect draws: the line info its
// file or string parameter names and the stroke meshes built from it. It
// reads and parses only when the parameter changes; a file's line info is
// shared with the other contexts of the instance naming the same path, a
// string's belongs to the context alone. Render thread of its effect.
class CEkLineStrokingContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // path is not empty.
    void setLineInfoFile(CEkLineStrokingInstance* effect, const CEkString& path);
    // An empty string leaves the context without lines.
    void setLineInfoString(CEkLineStrokingInstance* effect, const CEkString& string);
    // Gives up the current line info and its meshes.
    void cleanup();

    const CEkLineInfo* lineInfo() const { return m_lineInfo; }
    // The meshes to draw; null while there is no line info.
    const CEkLineMeshSet* meshSet() const { return m_meshSet; }
    const CEkString& filePath() const { return m_filePath; }
    const CEkString& infoString() const { return m_infoString; }
    bool isFromFile() const { return m_fromFile; }

protected:
    // A string's line info goes with the context; a file's belongs to the
    // registry, which may already be gone and reports what was not given back.
    ~CEkLineStrokingContext() override;

    void releaseResources() override { cleanup(); }

private:
    void useInstance(CEkLineStrokingInstance* effect);
    void dropLineInfo();
    // The line info read from a file, registered or shared; null on failure (logged).
    CEkLineInfo* loadFile(const CEkString& path);

    bool m_fromFile = false;
    CEkLineInfoRegistry* m_lineInfoRegistry = nullptr;
    CEkLineMeshCache* m_meshCache = nullptr;
    CEkLineInfo* m_lineInfo = nullptr;
    CEkString m_filePath;
    CEkString m_infoString;
    const CEkLineMeshSet* m_meshSet = nullptr;
};
