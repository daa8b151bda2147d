/*
 * Keeps one storyboard description current for an effect, from a file or from a text, and rebuilds
 * the filter instance contexts whenever it changes. File descriptions are borrowed from the parse
 * context's registry and must be put back there, while text descriptions are deleted here, and one
 * flag tells the two apart. Each load therefore drops the old description before it changes the
 * flag or the parse context. Named variables sit apart behind a mutex, with a snapshot that is
 * renewed on request.
 */
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"

CEkStoryboardEffectContext::CEkStoryboardEffectContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), m_exprVars(new CEkExpressionVarCtx)
{
}

CEkStoryboardEffectContext::~CEkStoryboardEffectContext()
{
    // The framework releases the resources first; whatever is still held
    // here is given back so that neither a registry use nor an owned
    // description text outlives the context.
    dropDescription();
    // Comes after the description is dropped, because the instance contexts destroyed there were
    // given this same pointer.
    m_exprVars->release();
}

EkResult CEkStoryboardEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkStoryboardEffectContext)
        return EkGetInterface(static_cast<IEkStoryboardEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

void CEkStoryboardEffectContext::setVariable(const CEkString& name, double value)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_variableMutex);
    m_variables[name] = value;
}

double CEkStoryboardEffectContext::getVariable(const CEkString& name)
{
    if (name.isEmpty())
        return 0.0;
    std::lock_guard<std::mutex> lock(m_variableMutex);
    const auto found = m_variables.find(name);
    return found != m_variables.end() ? found->second : 0.0;
}

// Later writes leave the snapshot alone: if x is 1 here and is then set to 2, getVariable returns
// 2 while the snapshot still holds 1 until the next refresh.
void CEkStoryboardEffectContext::refreshVariableSnapshot()
{
    std::lock_guard<std::mutex> lock(m_variableMutex);
    m_variableSnapshot = m_variables;
}

std::unordered_map<CEkString, double, SEkStoryboardNameHash>
CEkStoryboardEffectContext::variableSnapshot()
{
    std::lock_guard<std::mutex> lock(m_variableMutex);
    // Returned by value, so the caller reads its own copy after the lock is released.
    return m_variableSnapshot;
}

void CEkStoryboardEffectContext::applySettingsVariables(CEkFxArbitraryData* variables)
{
    // The values go into the existing object instead of a new one, so the pointer handed to the
    // instance contexts stays valid.
    if (variables)
        variables->CopyTo(m_exprVars);
    else
        m_exprVars->variables().clear();
}

// Relies on m_fromFile and m_parseContext still describing the held description, so callers change
// them only afterwards. Calling it with nothing held is harmless.
void CEkStoryboardEffectContext::dropDescription()
{
    // The instance contexts were made for this description, so they go before it does.
    m_instanceContexts.reset();
    if (!m_description)
        return;
    if (m_fromFile) {
        if (m_parseContext)
            m_parseContext->descriptions.put(m_description);
    }
    else
        delete m_description;
    m_description = nullptr;
}

void CEkStoryboardEffectContext::loadDescriptionFile(
    const std::shared_ptr<CEkStoryboardParseContext>& parseContext, const CEkString& path)
{
    // The path is stored only after a successful load, so a file that failed does not match here
    // and is tried again on the next call.
    if (m_fromFile && m_parseContext == parseContext && path == m_filePath)
        return;
    if (!m_fromFile) {
        dropDescription();
        m_descriptionText.clear();
        m_fromFile = true;
    }
    else
        dropDescription();
    // Set before the file is read, since parseDocument takes the parse context from this member.
    m_parseContext = parseContext;
    m_filePath.clear();
    m_fileFolder.clear();
    if (!parseContext)
        return;

    // A description obtained here or from addOrAcquire is matched by one put in dropDescription.
    SEkStoryboardDescription* shared = parseContext->descriptions.acquire(path);
    if (!shared) {
        SEkStoryboardDescription* parsed = readDescriptionFile(path);
        if (!parsed)
            return;
        // Another render thread may have entered the same file meanwhile:
        // its description is taken and ours goes.
        shared = parseContext->descriptions.addOrAcquire(path, parsed);
        if (!shared)
            return;
    }
    m_description = shared;
    m_filePath = path;
    m_fileFolder = CEkFileInfo(path).path();
    createInstanceContexts();
}

SEkStoryboardDescription* CEkStoryboardEffectContext::readDescriptionFile(const CEkString& path)
{
    CEkFile file(path);
    if (!file.exists()) {
        ekCritical() << "Description file " << path << " doesn't exists!";
        return nullptr;
    }
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open file " << path << " due to " << file.errorString();
        return nullptr;
    }
    SEkStoryboardDescription* parsed = nullptr;
    {
        // The inner scope ends the reader before the file it reads from is closed.
        CEkXmlStreamReader reader(&file);
        parsed = parseDocument(reader);
    }
    file.close();
    if (!parsed)
        ekCritical() << "Invalid storyboard description file " << path;
    return parsed;
}

// Expects m_parseContext to be set; both loaders return earlier when it is null. The caller owns
// the result. Only a "storyboard" element met outside other elements counts, because everything
// else is skipped with its children: one nested in another root element is not found.
SEkStoryboardDescription* CEkStoryboardEffectContext::parseDocument(CEkXmlStreamReader& reader)
{
    SEkStoryboardDescription* parsed = nullptr;
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("storyboard") == reader.name()) {
            // A later "storyboard" element replaces an earlier one.
            delete parsed;
            parsed = EkParseStoryboardDescription(m_parseContext.get(), reader, m_parseFlags);
            // A failed element makes the whole document fail, even after a good one, which has
            // already been deleted by now.
            if (!parsed)
                return nullptr;
        }
        else
            reader.skipCurrentElement();
    }
    return parsed;
}

void CEkStoryboardEffectContext::loadDescriptionString(
    const std::shared_ptr<CEkStoryboardParseContext>& parseContext, const CEkString& text)
{
    // A new or released context also counts as file mode, so its first text takes this branch. The
    // stored text is already empty in file mode and needs no clearing. The flag changes last, so
    // that a file description is still put back into the registry and not deleted.
    if (m_fromFile) {
        dropDescription();
        m_filePath.clear();
        m_fileFolder.clear();
        m_fromFile = false;
    }
    else if (m_parseContext == parseContext && text == m_descriptionText)
        return;
    else {
        dropDescription();
        m_descriptionText.clear();
    }
    m_parseContext = parseContext;
    if (!parseContext)
        return;
    CEkXmlStreamReader reader(text);
    m_description = parseDocument(reader);
    if (m_description)
        createInstanceContexts();
    // Recorded also without a description, so that the same text is not
    // parsed again on the next frame.
    m_descriptionText = text;
}

void CEkStoryboardEffectContext::createInstanceContexts()
{
    // Destroys the old contexts before the new cache is built, so the two sets never exist side by
    // side.
    m_instanceContexts.reset();
    m_instanceContexts = std::make_unique<CEkStoryboardInstanceContextCache>(
        IsShared(),
        [this](const CEkByteArray& internalName, IEkEffectDescriptor** made) {
            *made = nullptr;
            IEkEffectDescriptor* own = nullptr;
            if (EkFailed(GetDescriptor(&own)) || !own)
                return;
            own->GetDependentEffectDescriptor(internalName, made);
            own->Release();
        },
        m_exprVars);
}

void CEkStoryboardEffectContext::resetState()
{
    if (m_instanceContexts)
        m_instanceContexts->notifyAll();
}

// The order matters: instance contexts release their resources while they still exist, and the
// description goes back to the registry while the parse context is still held. The fields then
// return to their initial values, so the next load starts afresh.
void CEkStoryboardEffectContext::releaseResources()
{
    m_textLayouts.clear();
    if (m_instanceContexts)
        m_instanceContexts->releaseAllResources();
    dropDescription();
    // Nothing of the parse context is held any more: it may go with its effect.
    m_parseContext.reset();
    m_filePath.clear();
    m_fileFolder.clear();
    m_descriptionText.clear();
    m_fromFile = true;
    // Only the snapshot is emptied. The named variables themselves stay, and the next refresh
    // copies them again.
    std::lock_guard<std::mutex> lock(m_variableMutex);
    m_variableSnapshot.clear();
}

// The description and its instance contexts stay, so the same file or text needs no new parse
// afterwards.
void CEkStoryboardEffectContext::clearCachedResources()
{
    m_textLayouts.clear();
    if (m_instanceContexts)
        m_instanceContexts->clearAllCachedResources();
}
