#include "app/timeline/KSTrackCaption.h"

#include "app/timeline/KSAttachments.h"

void CKSTrackCaption::getBoundingVertices(std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getBoundingVertices(&corners);
    keepVertices(corners, vertices);
}

QString CKSTrackCaption::getAttachment(const QString& key) const
{
    return KSGetAttachment(m_engine.get(), key);
}

void CKSTrackCaption::setAttachment(const QString& key, const QString& value)
{
    KSSetAttachment(m_engine.get(), key, value);
}

QString CKSTrackCaption::getText() const
{
    return m_engine ? m_engine->getText().toQString() : QString();
}

void CKSTrackCaption::setText(const QString& text)
{
    write(&CEkProjCaption::setText, CEkString::fromQString(text));
}

QString CKSTrackCaption::getFontFamily() const
{
    return m_engine ? m_engine->getFontFamily().toQString() : QString();
}

void CKSTrackCaption::setFontFamily(const QString& family)
{
    write(&CEkProjCaption::setFontFamily, CEkString::fromQString(family));
}

SEkColor CKSTrackCaption::getTextColor() const
{
    return read(&CEkProjCaption::getTextColor, SEkColor{});
}

void CKSTrackCaption::setTextColor(const SEkColor& color)
{
    write(static_cast<void (CEkProjCaption::*)(const SEkColor&)>(&CEkProjCaption::setTextColor),
          color);
}

bool CKSTrackCaption::getBold() const
{
    return read(&CEkProjCaption::getBold, false);
}

void CKSTrackCaption::setBold(bool bold)
{
    write(&CEkProjCaption::setBold, bold);
}

bool CKSTrackCaption::getItalic() const
{
    return read(&CEkProjCaption::getItalic, false);
}

void CKSTrackCaption::setItalic(bool italic)
{
    write(&CEkProjCaption::setItalic, italic);
}

bool CKSTrackCaption::getUnderline() const
{
    return read(&CEkProjCaption::getUnderline, false);
}

void CKSTrackCaption::setUnderline(bool underline)
{
    write(&CEkProjCaption::setUnderline, underline);
}

bool CKSTrackCaption::getDrawOutline() const
{
    return read(&CEkProjCaption::getDrawOutline, false);
}

void CKSTrackCaption::setDrawOutline(bool draw)
{
    write(&CEkProjCaption::setDrawOutline, draw);
}

SEkColor CKSTrackCaption::getOutlineColor() const
{
    return read(&CEkProjCaption::getOutlineColor, SEkColor{});
}

void CKSTrackCaption::setOutlineColor(const SEkColor& color)
{
    write(&CEkProjCaption::setOutlineColor, color);
}

float CKSTrackCaption::getOutlineWidth() const
{
    return read(&CEkProjCaption::getOutlineWidth, 0.0f);
}

void CKSTrackCaption::setOutlineWidth(float width)
{
    write(&CEkProjCaption::setOutlineWidth, width);
}

SEkColor CKSTrackCaption::getBackgroundColor() const
{
    return read(&CEkProjCaption::getBackgroundColor, SEkColor{});
}

void CKSTrackCaption::setBackgroundColor(const SEkColor& color)
{
    write(&CEkProjCaption::setBackgroundColor, color);
}

float CKSTrackCaption::getBackgroundRadius() const
{
    return read(&CEkProjCaption::getBackgroundRadius, 0.0f);
}

void CKSTrackCaption::setBackgroundRadius(float radius)
{
    write(&CEkProjCaption::setBackgroundRadius, radius);
}

float CKSTrackCaption::getLetterSpacing() const
{
    return read(&CEkProjCaption::getLetterSpacing, 0.0f);
}

void CKSTrackCaption::setLetterSpacing(float spacing)
{
    write(&CEkProjCaption::setLetterSpacing, spacing);
}

int CKSTrackCaption::getLetterSpacingType() const
{
    return read(&CEkProjCaption::getLetterSpacingType, 0);
}

void CKSTrackCaption::setLetterSpacingType(int type)
{
    write(&CEkProjCaption::setLetterSpacingType, type);
}

float CKSTrackCaption::getLineSpacing() const
{
    return read(&CEkProjCaption::getLineSpacing, 0.0f);
}

void CKSTrackCaption::setLineSpacing(float spacing)
{
    write(&CEkProjCaption::setLineSpacing, spacing);
}

int CKSTrackCaption::getTextAlignment() const
{
    return read(&CEkProjCaption::getTextAlignment, 0);
}

void CKSTrackCaption::setTextAlignment(int alignment)
{
    write(&CEkProjCaption::setTextAlignment, alignment);
}

void CKSTrackCaption::setVerticalLayout(bool vertical)
{
    write(&CEkProjCaption::setVerticalLayout, vertical);
}

void CKSTrackCaption::rotateCaption(float degrees, const QPointF& centre)
{
    if (m_engine)
        m_engine->rotateCaption(degrees, CEkPointF(float(centre.x()), float(centre.y())));
}

void CKSTrackCaption::scaleCaption(float factor, const QPointF& centre)
{
    if (m_engine)
        m_engine->scaleCaption(factor, CEkPointF(float(centre.x()), float(centre.y())));
}

void CKSTrackCaption::setDrawShadow(bool draw)
{
    write(&CEkProjCaption::setDrawShadow, draw);
}

void CKSTrackCaption::setShadowColor(const SEkColor& color)
{
    write(&CEkProjCaption::setShadowColor, color);
}

void CKSTrackCaption::setShadowOffset(const QPointF& offset)
{
    write(&CEkProjCaption::setShadowOffset, CEkPointF(float(offset.x()), float(offset.y())));
}

void CKSTrackCaption::setShadowFeather(float feather)
{
    write(&CEkProjCaption::setShadowFeather, feather);
}

bool CKSTrackCaption::isModular() const
{
    return read(&CEkProjCaption::isModular, false);
}

bool CKSTrackCaption::applyPackage(bool (CEkProjCaption::*apply)(const CEkString&),
                                   const QString& packageId)
{
    return m_engine && (m_engine.get()->*apply)(CEkString::fromQString(packageId));
}

bool CKSTrackCaption::applyCaptionRenderer(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionRenderer, packageId);
}

bool CKSTrackCaption::applyCaptionContext(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionContext, packageId);
}

bool CKSTrackCaption::applyCaptionInAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionInAnimation, packageId);
}

bool CKSTrackCaption::applyCaptionOutAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionOutAnimation, packageId);
}

bool CKSTrackCaption::applyCaptionAnimation(const QString& packageId)
{
    return applyPackage(&CEkProjCaption::applyModularCaptionAnimation, packageId);
}

bool CKSTrackCaption::applyCaptionStyle(const QString& packageId)
{
    // The package's look replaces the caption's own edits.
    return m_engine && m_engine->applyCaptionStyle(CEkString::fromQString(packageId), false);
}

QString CKSTrackCaption::getCaptionStylePackageId() const
{
    return readId(&CEkProjCaption::getStyleId);
}

QString CKSTrackCaption::readId(const CEkString& (CEkProjCaption::*getter)() const) const
{
    return m_engine ? (m_engine.get()->*getter)().toQString() : QString();
}

QString CKSTrackCaption::getCaptionRendererPackageId() const
{
    return readId(&CEkProjCaption::getRendererPackageId);
}

QString CKSTrackCaption::getCaptionContextPackageId() const
{
    return readId(&CEkProjCaption::getContextPackageId);
}

QString CKSTrackCaption::getCaptionInAnimationPackageId() const
{
    return readId(&CEkProjCaption::getInAnimationPackageId);
}

QString CKSTrackCaption::getCaptionOutAnimationPackageId() const
{
    return readId(&CEkProjCaption::getOutAnimationPackageId);
}

QString CKSTrackCaption::getCaptionAnimationPackageId() const
{
    return readId(&CEkProjCaption::getAnimationPackageId);
}

int CKSTrackCaption::getCaptionInAnimationDuration() const
{
    return read(&CEkProjCaption::getModularCaptionInAnimationDuration, 0);
}

void CKSTrackCaption::setCaptionInAnimationDuration(int milliseconds)
{
    write(&CEkProjCaption::setModularCaptionInAnimationDuration, milliseconds);
}

int CKSTrackCaption::getCaptionOutAnimationDuration() const
{
    return read(&CEkProjCaption::getModularCaptionOutAnimationDuration, 0);
}

void CKSTrackCaption::setCaptionOutAnimationDuration(int milliseconds)
{
    write(&CEkProjCaption::setModularCaptionOutAnimationDuration, milliseconds);
}

int CKSTrackCaption::getCaptionAnimationPeriod() const
{
    return read(&CEkProjCaption::getModularCaptionAnimationPeriod, 0);
}

void CKSTrackCaption::setCaptionAnimationPeriod(int milliseconds)
{
    write(&CEkProjCaption::setModularCaptionAnimationPeriod, milliseconds);
}
