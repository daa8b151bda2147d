/*
 * Mirrors an engine caption's text, look and package ids in m_cache, and routes the accessors
 * through a few shared helpers that take pointers to the engine's member functions. Getters ask
 * the engine caption when there is one and otherwise answer from the cache. Setters pass the value
 * to the engine first, then cache either what the engine reports back (keepReadBack) or the value
 * as given (keep followed by an assignment). setEngineCaption() has to bind a caption before
 * setters or package operations take effect, and it fills the whole cache in one go.
 */
#include "app/timeline/KSTrackCaption.h"

#include "app/shell/project/KSProjectValues.h"
#include "app/timeline/KSAttachments.h"

// Only the text is cached here; the time range goes to the base. The other fields keep the
// defaults of Cache until an engine caption is bound, so a new model answers false for bold and 0
// for the outline width.
CKSTrackCaption::CKSTrackCaption(const QString& text, int64_t inPoint, int64_t duration)
    : TKSTrackCaptionPlacement(inPoint, duration)
{
    m_cache.text = CEkString::fromQString(text);
}

void CKSTrackCaption::setEngineCaption(CEkProjTrackCaption* caption)
{
    // Done before the null test, so that null also unbinds the old caption. The cache is then left
    // alone, and the getters go on answering with the values it last held.
    bind(caption);
    if (!caption)
        return;
    // Copies the attributes while the engine caption is at hand, since the cache is all that
    // remains once it is unbound. A field added to Cache needs a line here too, or it would keep
    // its default or the previous caption's value.
    Cache& c = m_cache;
    c.modular = caption->isModular();
    c.text = caption->getText();
    c.fontFamily = caption->getFontFamily();
    c.fontSize = caption->getFontSize();
    c.textColor = caption->getTextColor();
    c.bold = caption->getBold();
    c.italic = caption->getItalic();
    c.underline = caption->getUnderline();
    c.verticalLayout = caption->getVerticalLayout();
    c.textAlignment = caption->getTextAlignment();
    c.verticalTextAlignment = caption->getVerticalTextAlignment();
    c.drawShadow = caption->getDrawShadow();
    c.shadowColor = caption->getShadowColor();
    // The engine has its own point type; qPoint() converts it for the cache, and setShadowOffset()
    // goes the other way with ekPoint().
    c.shadowOffset = qPoint(caption->getShadowOffset());
    c.shadowFeather = caption->getShadowFeather();
    c.drawOutline = caption->getDrawOutline();
    c.outlineColor = caption->getOutlineColor();
    c.outlineWidth = caption->getOutlineWidth();
    c.letterSpacingType = caption->getLetterSpacingType();
    c.letterSpacing = caption->getLetterSpacing();
    c.lineSpacing = caption->getLineSpacing();
    c.styleId = caption->getStyleId();
    c.contextId = caption->getContextPackageId();
    c.rendererId = caption->getRendererPackageId();
    c.animationId = caption->getAnimationPackageId();
    c.inAnimationId = caption->getInAnimationPackageId();
    c.outAnimationId = caption->getOutAnimationPackageId();
    c.animationPeriod = caption->getModularCaptionAnimationPeriod();
    c.inAnimationDuration = caption->getModularCaptionInAnimationDuration();
    c.outAnimationDuration = caption->getModularCaptionOutAnimationDuration();
    c.backgroundColor = caption->getBackgroundColor();
    c.backgroundRadius = caption->getBackgroundRadius();
}

void CKSTrackCaption::getBoundingVertices(std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    // The engine fills a vector of its own point type, so a temporary is needed before
    // keepVertices() fills the caller's vector of QPointF.
    std::vector<CEkPointF> corners;
    m_engine->getBoundingVertices(&corners);
    keepVertices(corners, vertices);
}

QString CKSTrackCaption::getAttachment(const QString& key) const
{
    // Attachments have no cache field: they are read from and written to the engine caption each
    // time, so a model does not remember them after unbinding.
    return KSGetAttachment(m_engine.get(), key);
}

void CKSTrackCaption::setAttachment(const QString& key, const QString& value)
{
    KSSetAttachment(m_engine.get(), key, value);
}

// For engine getters that return a string by value. readId() does the same for those that return a
// const reference; the two kinds of member pointer are different types and do not convert into
// each other.
QString CKSTrackCaption::readText(CEkString (CEkProjCaption::*getter)() const,
                                  const CEkString& field) const
{
    // The conditional yields a CEkString that lives until toQString() has made its copy, so
    // nothing refers to the getter's temporary afterwards.
    return (m_engine ? (m_engine.get()->*getter)() : field).toQString();
}

void CKSTrackCaption::setTextAttribute(void (CEkProjCaption::*setter)(const CEkString&),
                                       const QString& value,
                                       CEkString (CEkProjCaption::*getter)() const,
                                       CEkString& field)
{
    // The cached string is the engine's answer, not the argument; without an engine caption the
    // field keeps its old value.
    keepReadBack(setter, CEkString::fromQString(value), getter, field);
}

QString CKSTrackCaption::getText() const
{
    return readText(&CEkProjCaption::getText, m_cache.text);
}

// Because the text is filtered and then read back, getText() can answer something other than what
// was passed in. A caller that shows or compares the text should read it again after setting it.
void CKSTrackCaption::setText(const QString& text)
{
    // The engine draws the caption from an XML description that holds the
    // text: a character XML forbids (a pasted vertical tab, say) made it
    // unreadable, and the caption vanished for good. The caption holds what
    // its draft will hold.
    setTextAttribute(&CEkProjCaption::setText, KSProjectXmlText(text), &CEkProjCaption::getText,
                     m_cache.text);
}

QString CKSTrackCaption::getFontFamily() const
{
    return readText(&CEkProjCaption::getFontFamily, m_cache.fontFamily);
}

void CKSTrackCaption::setFontFamily(const QString& family)
{
    setTextAttribute(&CEkProjCaption::setFontFamily, family, &CEkProjCaption::getFontFamily,
                     m_cache.fontFamily);
}

SEkColor CKSTrackCaption::getTextColor() const
{
    // The getter and the cache field given to read() must belong to the same attribute. Several
    // attributes share a type, so the compiler would accept the outline colour's field here.
    return read(&CEkProjCaption::getTextColor, m_cache.textColor);
}

void CKSTrackCaption::setTextColor(const SEkColor& color)
{
    // The cast names the overload that takes a single SEkColor. keepReadBack() deduces the
    // setter's type, which it cannot do from the bare name of an overloaded function.
    keepReadBack(
        static_cast<void (CEkProjCaption::*)(const SEkColor&)>(&CEkProjCaption::setTextColor),
        color, &CEkProjCaption::getTextColor, m_cache.textColor);
}

bool CKSTrackCaption::getBold() const
{
    return read(&CEkProjCaption::getBold, m_cache.bold);
}

void CKSTrackCaption::setBold(bool bold)
{
    // keep() tells whether the value reached an engine caption, and the cache changes only then.
    // Without one, setBold(true) on a new model leaves getBold() at false. Italic and underline
    // work the same way; all three cache the value as given.
    if (keep(&CEkProjCaption::setBold, bold))
        m_cache.bold = bold;
}

bool CKSTrackCaption::getItalic() const
{
    return read(&CEkProjCaption::getItalic, m_cache.italic);
}

void CKSTrackCaption::setItalic(bool italic)
{
    if (keep(&CEkProjCaption::setItalic, italic))
        m_cache.italic = italic;
}

bool CKSTrackCaption::getUnderline() const
{
    return read(&CEkProjCaption::getUnderline, m_cache.underline);
}

void CKSTrackCaption::setUnderline(bool underline)
{
    if (keep(&CEkProjCaption::setUnderline, underline))
        m_cache.underline = underline;
}

bool CKSTrackCaption::getDrawOutline() const
{
    return read(&CEkProjCaption::getDrawOutline, m_cache.drawOutline);
}

void CKSTrackCaption::setDrawOutline(bool draw)
{
    // Read back, so the cache follows the engine if it settles on a different state from the one
    // asked for.
    keepReadBack(&CEkProjCaption::setDrawOutline, draw, &CEkProjCaption::getDrawOutline,
                 m_cache.drawOutline);
}

SEkColor CKSTrackCaption::getOutlineColor() const
{
    return read(&CEkProjCaption::getOutlineColor, m_cache.outlineColor);
}

void CKSTrackCaption::setOutlineColor(const SEkColor& color)
{
    if (keep(&CEkProjCaption::setOutlineColor, color))
        m_cache.outlineColor = color;
}

float CKSTrackCaption::getOutlineWidth() const
{
    return read(&CEkProjCaption::getOutlineWidth, m_cache.outlineWidth);
}

void CKSTrackCaption::setOutlineWidth(float width)
{
    // If the engine adjusts the width, the adjusted one is cached, so the model gives the same
    // answer before and after the engine caption is unbound.
    keepReadBack(&CEkProjCaption::setOutlineWidth, width, &CEkProjCaption::getOutlineWidth,
                 m_cache.outlineWidth);
}

SEkColor CKSTrackCaption::getBackgroundColor() const
{
    return read(&CEkProjCaption::getBackgroundColor, m_cache.backgroundColor);
}

void CKSTrackCaption::setBackgroundColor(const SEkColor& color)
{
    keepReadBack(&CEkProjCaption::setBackgroundColor, color, &CEkProjCaption::getBackgroundColor,
                 m_cache.backgroundColor);
}

float CKSTrackCaption::getBackgroundRadius() const
{
    return read(&CEkProjCaption::getBackgroundRadius, m_cache.backgroundRadius);
}

void CKSTrackCaption::setBackgroundRadius(float radius)
{
    keepReadBack(&CEkProjCaption::setBackgroundRadius, radius, &CEkProjCaption::getBackgroundRadius,
                 m_cache.backgroundRadius);
}

float CKSTrackCaption::getLetterSpacing() const
{
    return read(&CEkProjCaption::getLetterSpacing, m_cache.letterSpacing);
}

void CKSTrackCaption::setLetterSpacing(float spacing)
{
    // The spacing and its type are set by separate calls, and each updates only its own cache
    // field. A caller changing both has to make both calls.
    if (keep(&CEkProjCaption::setLetterSpacing, spacing))
        m_cache.letterSpacing = spacing;
}

int CKSTrackCaption::getLetterSpacingType() const
{
    return read(&CEkProjCaption::getLetterSpacingType, m_cache.letterSpacingType);
}

void CKSTrackCaption::setLetterSpacingType(int type)
{
    if (keep(&CEkProjCaption::setLetterSpacingType, type))
        m_cache.letterSpacingType = type;
}

float CKSTrackCaption::getLineSpacing() const
{
    return read(&CEkProjCaption::getLineSpacing, m_cache.lineSpacing);
}

void CKSTrackCaption::setLineSpacing(float spacing)
{
    if (keep(&CEkProjCaption::setLineSpacing, spacing))
        m_cache.lineSpacing = spacing;
}

int CKSTrackCaption::getTextAlignment() const
{
    return read(&CEkProjCaption::getTextAlignment, m_cache.textAlignment);
}

void CKSTrackCaption::setTextAlignment(int alignment)
{
    // No range check happens here: a value outside the listed codes goes to the engine as it is,
    // and the cache takes whatever the engine then reports.
    keepReadBack(&CEkProjCaption::setTextAlignment, alignment, &CEkProjCaption::getTextAlignment,
                 m_cache.textAlignment);
}

void CKSTrackCaption::setVerticalLayout(bool vertical)
{
    keepReadBack(&CEkProjCaption::setVerticalLayout, vertical, &CEkProjCaption::getVerticalLayout,
                 m_cache.verticalLayout);
}

void CKSTrackCaption::setDrawShadow(bool draw)
{
    keepReadBack(&CEkProjCaption::setDrawShadow, draw, &CEkProjCaption::getDrawShadow,
                 m_cache.drawShadow);
}

void CKSTrackCaption::setShadowColor(const SEkColor& color)
{
    keepReadBack(&CEkProjCaption::setShadowColor, color, &CEkProjCaption::getShadowColor,
                 m_cache.shadowColor);
}

void CKSTrackCaption::setShadowOffset(const QPointF& offset)
{
    // The engine gets the converted point while the cache keeps the caller's QPointF.
    // keepReadBack() does not fit, because it assigns the engine's answer directly, without the
    // qPoint() conversion.
    if (keep(&CEkProjCaption::setShadowOffset, ekPoint(offset)))
        m_cache.shadowOffset = offset;
}

void CKSTrackCaption::setShadowFeather(float feather)
{
    keepReadBack(&CEkProjCaption::setShadowFeather, feather, &CEkProjCaption::getShadowFeather,
                 m_cache.shadowFeather);
}

bool CKSTrackCaption::isModular() const
{
    // There is no setter: the flag comes from the bound caption, and a model that never had one
    // answers false.
    return read(&CEkProjCaption::isModular, m_cache.modular);
}

bool CKSTrackCaption::applyPackage(bool (CEkProjCaption::*apply)(const CEkString&),
                                   const QString& packageId,
                                   const CEkString& (CEkProjCaption::*getter)() const,
                                   CEkString& field)
{
    // The null test has to come first, as the engine call goes through the pointer. On either
    // failure the field keeps the id it had, so a refused package does not show up as applied.
    if (!m_engine || !(m_engine.get()->*apply)(CEkString::fromQString(packageId)))
        return false;
    // The id is taken from the engine rather than from packageId, so the cache also matches what
    // the engine reports after an empty id has removed the package.
    field = (m_engine.get()->*getter)();
    return true;
}

// The apply function, the id getter and the cache field must all be of one kind. Their types are
// the same for the renderer, context, in-, out- and combined animation packages, so a mix-up would
// compile and cache one package's id under another.
bool CKSTrackCaption::applyCaptionRenderer(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionRenderer, packageId,
                        &CEkProjCaption::getRendererPackageId, m_cache.rendererId);
}

bool CKSTrackCaption::applyCaptionContext(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionContext, packageId,
                        &CEkProjCaption::getContextPackageId, m_cache.contextId);
}

bool CKSTrackCaption::applyCaptionInAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionInAnimation, packageId,
                        &CEkProjCaption::getInAnimationPackageId, m_cache.inAnimationId);
}

bool CKSTrackCaption::applyCaptionOutAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionOutAnimation, packageId,
                        &CEkProjCaption::getOutAnimationPackageId, m_cache.outAnimationId);
}

bool CKSTrackCaption::applyCaptionAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionAnimation, packageId,
                        &CEkProjCaption::getAnimationPackageId, m_cache.animationId);
}

// Does not go through applyPackage(), whose member pointer takes one argument, while this engine
// call takes two. The rest follows the same pattern: the id is cached only after success.
bool CKSTrackCaption::applyCaptionStyle(const QString& packageId)
{
    // The package's look replaces the caption's own edits.
    if (!m_engine || !m_engine->applyCaptionStyle(CEkString::fromQString(packageId), false))
        return false;
    m_cache.styleId = m_engine->getStyleId();
    return true;
}

QString CKSTrackCaption::readId(const CEkString& (CEkProjCaption::*getter)() const,
                                const CEkString& field) const
{
    // Both operands are const references, so the id is converted without an extra copy of the
    // CEkString.
    return (m_engine ? (m_engine.get()->*getter)() : field).toQString();
}

QString CKSTrackCaption::getCaptionStylePackageId() const
{
    return readId(&CEkProjCaption::getStyleId, m_cache.styleId);
}

QString CKSTrackCaption::getCaptionRendererPackageId() const
{
    return readId(&CEkProjCaption::getRendererPackageId, m_cache.rendererId);
}

QString CKSTrackCaption::getCaptionContextPackageId() const
{
    return readId(&CEkProjCaption::getContextPackageId, m_cache.contextId);
}

QString CKSTrackCaption::getCaptionInAnimationPackageId() const
{
    return readId(&CEkProjCaption::getInAnimationPackageId, m_cache.inAnimationId);
}

QString CKSTrackCaption::getCaptionOutAnimationPackageId() const
{
    return readId(&CEkProjCaption::getOutAnimationPackageId, m_cache.outAnimationId);
}

QString CKSTrackCaption::getCaptionAnimationPackageId() const
{
    return readId(&CEkProjCaption::getAnimationPackageId, m_cache.animationId);
}

int CKSTrackCaption::getCaptionInAnimationDuration() const
{
    return read(&CEkProjCaption::getModularCaptionInAnimationDuration, m_cache.inAnimationDuration);
}

void CKSTrackCaption::setCaptionInAnimationDuration(int milliseconds)
{
    // Since the engine keeps the two animations from overlapping, it may hold a shorter time than
    // the one asked for. The cache takes the engine's figure, and a caller showing the duration
    // should read it back too.
    keepReadBack(&CEkProjCaption::setModularCaptionInAnimationDuration, milliseconds,
                 &CEkProjCaption::getModularCaptionInAnimationDuration,
                 m_cache.inAnimationDuration);
}

int CKSTrackCaption::getCaptionOutAnimationDuration() const
{
    return read(&CEkProjCaption::getModularCaptionOutAnimationDuration,
                m_cache.outAnimationDuration);
}

void CKSTrackCaption::setCaptionOutAnimationDuration(int milliseconds)
{
    keepReadBack(&CEkProjCaption::setModularCaptionOutAnimationDuration, milliseconds,
                 &CEkProjCaption::getModularCaptionOutAnimationDuration,
                 m_cache.outAnimationDuration);
}

int CKSTrackCaption::getCaptionAnimationPeriod() const
{
    return read(&CEkProjCaption::getModularCaptionAnimationPeriod, m_cache.animationPeriod);
}

void CKSTrackCaption::setCaptionAnimationPeriod(int milliseconds)
{
    // The period has its own engine setter and cache field, separate from the in and out
    // durations; it is read back in the same way.
    keepReadBack(&CEkProjCaption::setModularCaptionAnimationPeriod, milliseconds,
                 &CEkProjCaption::getModularCaptionAnimationPeriod, m_cache.animationPeriod);
}
