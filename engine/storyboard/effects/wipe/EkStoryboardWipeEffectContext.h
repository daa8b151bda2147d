#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"

#include <memory>

class CEkExpressionVarCtx;
class CEkFxArbitraryData;
class CEkStoryboardEffectContext;
class CEkStoryboardInstanceContextCache;
class CEkStoryboardParseContext;
struct SEkStoryboardDescription;

// The state of one use of "storyboard wipe": the mask description that
// moves its inputs (from a file, shared through the parse context's
// registry, which it keeps while it holds one of its descriptions, or from
// a text of its own), the instance contexts of that
// description's filters, the wipe's expression variables, and the contexts
// the inner "storyboard" effect draws the mask and the overlay with. Used on
// the effect's render thread.
class CEkStoryboardWipeEffectContext : public CEkBaseEffectContext {
public:
    explicit CEkStoryboardWipeEffectContext(IEkEffectDescriptor* descriptor);

    // Makes the description of the file current; the same file again keeps
    // it. A missing, unreadable or unparsable file is logged and leaves no
    // description; the next call tries again.
    void loadDescriptionFile(const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                             const CEkString& path);
    // Makes the description of the text current; the same text is not
    // parsed again.
    void loadDescriptionText(const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                             const CEkString& text);
    // The settings' variables (a CEkExpressionVarCtx) become the wipe's;
    // null empties them.
    void setExpressionVars(CEkFxArbitraryData* variables);
    // Creates the mask and overlay contexts from the inner effect's
    // descriptor, with this context's creation flag, when missing.
    void ensureSubContexts(IEkEffectDescriptor* inner);

    SEkStoryboardDescription* description() const;
    CEkStoryboardInstanceContextCache* instanceContexts() const;
    CEkExpressionVarCtx* expressionVars() const;
    bool isFromFile() const;
    const CEkString& filePath() const;
    // The folder of the description file; empty for a text.
    const CEkString& folder() const;
    const CEkString& descriptionText() const;
    IEkEffectContext* maskContext() const { return m_maskContext.get(); }
    IEkEffectContext* overlayContext() const { return m_overlayContext.get(); }

protected:
    ~CEkStoryboardWipeEffectContext() override;

    void resetState() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    // The description is kept exactly as a storyboard context keeps one (by
    // file through the registry, by text privately), its filter effects
    // resolved through this wipe's descriptor.
    CEkStoryboardEffectContext* m_descriptions;
    CEkHeldUnknown<IEkEffectContext> m_maskContext;
    CEkHeldUnknown<IEkEffectContext> m_overlayContext;
};
