#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"

#include <memory>
#include <mutex>
#include <unordered_map>

class CEkExpressionVarCtx;
class CEkFxArbitraryData;
class CEkStoryboardInstanceContextCache;
class CEkStoryboardParseContext;
struct SEkStoryboardDescription;

// {3B1C7E52-90D4-4F0B-A6E2-5C81D94F2A17}
constexpr SEkGuid EkIID_IEkStoryboardEffectContext = {
    0x3B1C7E52, 0x90D4, 0x4F0B, {0xA6, 0xE2, 0x5C, 0x81, 0xD9, 0x4F, 0x2A, 0x17}};

// Named numbers a caller hands to a storyboard effect while it renders; any
// thread may set or read them.
struct IEkStoryboardEffectContext : IUnknown {
    // An empty name is ignored.
    virtual void setVariable(const CEkString& name, double value) = 0;
    // 0 for an empty or unknown name.
    virtual double getVariable(const CEkString& name) = 0;

protected:
    ~IEkStoryboardEffectContext() = default;
};

// The state of one use of the "storyboard" effect: the description its
// settings name, the instance contexts of that description's filters, the
// effect's expression variables and the named variables. Descriptions read
// from files are shared with the other contexts of the same parse context
// through its registry, by path; a description text belongs to this context
// alone. The context keeps the parse context its description came from:
// the effect that made it may go first. Everything but the variables is used on the effect's render thread.
class CEkStoryboardEffectContext : public CEkBaseEffectContext, public IEkStoryboardEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkStoryboardEffectContext(IEkEffectDescriptor* descriptor);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    void setVariable(const CEkString& name, double value) override;
    double getVariable(const CEkString& name) override;

    // Makes the description of the file current, parsed once per parse
    // context while any context holds it. A file that is missing, unreadable
    // or holds no description is logged and leaves no description; the next
    // call tries again.
    void loadDescriptionFile(const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                             const CEkString& path);
    // Makes the description of the text current; the same text is not parsed
    // again, also when it held no description.
    void loadDescriptionString(const std::shared_ptr<CEkStoryboardParseContext>& parseContext,
                               const CEkString& text);
    // Flags of the storyboard parser for descriptions this context parses
    // (the wipe transition parses its own with the wipe flag); 0 at first.
    void setParseFlags(int flags) { m_parseFlags = flags; }
    // Replaces the instance contexts for the current description.
    void createInstanceContexts();
    // The settings' variables (a CEkExpressionVarCtx) become the effect's;
    // null empties them.
    void applySettingsVariables(CEkFxArbitraryData* variables);
    // Copies the named variables for the frame that starts.
    void refreshVariableSnapshot();

    SEkStoryboardDescription* description() const { return m_description; }
    CEkStoryboardInstanceContextCache* instanceContexts() const { return m_instanceContexts.get(); }
    // The laid-out text tracks of the current description, with their glyphs.
    CEkStoryboardTextLayouts& textLayouts() { return m_textLayouts; }
    CEkExpressionVarCtx* expressionVariables() const { return m_exprVars; }
    bool isFromFile() const { return m_fromFile; }
    const CEkString& filePath() const { return m_filePath; }
    const CEkString& fileFolder() const { return m_fileFolder; }
    const CEkString& descriptionText() const { return m_descriptionText; }
    std::unordered_map<CEkString, double, SEkStoryboardNameHash> variableSnapshot();

protected:
    ~CEkStoryboardEffectContext() override;

    void resetState() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    // Gives the description back to the registry, or deletes an owned one,
    // with its instance contexts.
    void dropDescription();
    // The description of the "storyboard" element of the document, or null.
    SEkStoryboardDescription* parseDocument(class CEkXmlStreamReader& reader);
    SEkStoryboardDescription* readDescriptionFile(const CEkString& path);

    bool m_fromFile = true;
    int m_parseFlags = 0;
    std::shared_ptr<CEkStoryboardParseContext> m_parseContext;
    SEkStoryboardDescription* m_description = nullptr;
    std::unique_ptr<CEkStoryboardInstanceContextCache> m_instanceContexts;
    CEkStoryboardTextLayouts m_textLayouts;
    CEkExpressionVarCtx* m_exprVars;
    CEkString m_filePath;
    CEkString m_fileFolder;
    CEkString m_descriptionText;
    std::mutex m_variableMutex;
    std::unordered_map<CEkString, double, SEkStoryboardNameHash> m_variableSnapshot;
    std::unordered_map<CEkString, double, SEkStoryboardNameHash> m_variables;
};
