#include "engine/storyboard/effects/wipe/EkStoryboardWipeEffectContext.h"

#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"

CEkStoryboardWipeEffectContext::CEkStoryboardWipeEffectContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), m_descriptions(new CEkStoryboardEffectContext(descriptor))
{
    // Only a wipe description keeps its wipe tracks.
    m_descriptions->setParseFlags(EkStoryboardWipeFlag);
}

CEkStoryboardWipeEffectContext::~CEkStoryboardWipeEffectContext()
{
    m_maskContext.reset();
    m_overlayContext.reset();
    m_descriptions->ReleaseResources();
    m_descriptions->Release();
}

void CEkStoryboardWipeEffectContext::loadDescriptionFile(
    const std::shared_ptr<CEkStoryboardParseContext>& parseContext, const CEkString& path)
{
    // The flag is known only once the descriptor has made this context.
    m_descriptions->setShared(IsShared());
    m_descriptions->loadDescriptionFile(parseContext, path);
}

void CEkStoryboardWipeEffectContext::loadDescriptionText(
    const std::shared_ptr<CEkStoryboardParseContext>& parseContext, const CEkString& text)
{
    m_descriptions->setShared(IsShared());
    m_descriptions->loadDescriptionString(parseContext, text);
}

void CEkStoryboardWipeEffectContext::setExpressionVars(CEkFxArbitraryData* variables)
{
    m_descriptions->applySettingsVariables(variables);
}

void CEkStoryboardWipeEffectContext::ensureSubContexts(IEkEffectDescriptor* inner)
{
    if (!inner)
        return;
    if (!m_maskContext)
        inner->CreateContext(IsShared(), m_maskContext.out());
    if (!m_overlayContext)
        inner->CreateContext(IsShared(), m_overlayContext.out());
}

SEkStoryboardDescription* CEkStoryboardWipeEffectContext::description() const
{
    return m_descriptions->description();
}

CEkStoryboardInstanceContextCache* CEkStoryboardWipeEffectContext::instanceContexts() const
{
    return m_descriptions->instanceContexts();
}

CEkExpressionVarCtx* CEkStoryboardWipeEffectContext::expressionVars() const
{
    return m_descriptions->expressionVariables();
}

bool CEkStoryboardWipeEffectContext::isFromFile() const
{
    return m_descriptions->isFromFile();
}

const CEkString& CEkStoryboardWipeEffectContext::filePath() const
{
    return m_descriptions->filePath();
}

const CEkString& CEkStoryboardWipeEffectContext::folder() const
{
    return m_descriptions->fileFolder();
}

const CEkString& CEkStoryboardWipeEffectContext::descriptionText() const
{
    return m_descriptions->descriptionText();
}

void CEkStoryboardWipeEffectContext::resetState()
{
    m_descriptions->ResetState();
    for (IEkEffectContext* context : {m_maskContext.get(), m_overlayContext.get()})
        if (context)
            context->ResetState();
}

void CEkStoryboardWipeEffectContext::releaseResources()
{
    m_descriptions->ReleaseResources();
    for (IEkEffectContext* context : {m_maskContext.get(), m_overlayContext.get()})
        if (context)
            context->ReleaseResources();
}

void CEkStoryboardWipeEffectContext::clearCachedResources()
{
    m_descriptions->ClearCachedResources();
    for (IEkEffectContext* context : {m_maskContext.get(), m_overlayContext.get()})
        if (context)
            context->ClearCachedResources();
}
