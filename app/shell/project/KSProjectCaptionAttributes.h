#pragma once

#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectValues.h"
#include "engine/core/geometry/EkPointF.h"

#include <QPointF>
#include <QXmlStreamAttributes>

// Attribute readers over one start tag of a caption, compound caption or
// caption item: a value is applied only when its attribute (or each of a
// pair) is present.
class CKSCaptionAttributes {
public:
    explicit CKSCaptionAttributes(const QXmlStreamAttributes& attributes) : m_attributes(attributes)
    {
    }
    bool has(const char* name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QStringRef value(const char* name) const { return m_attributes.value(QLatin1String(name)); }
    bool real(const char* name, float* value) const
    {
        if (!has(name))
            return false;
        *value = float(KSProjectDouble(this->value(name)));
        return true;
    }
    bool pair(const char* x, const char* y, QPointF* point) const
    {
        if (!has(x) || !has(y))
            return false;
        *point = QPointF(KSProjectDouble(value(x)), KSProjectDouble(value(y)));
        return true;
    }
    bool boolean(const char* name, bool* value) const
    {
        if (!has(name))
            return false;
        *value = CKSEngineManager::readBoolText(this->value(name));
        return true;
    }
    bool color(const char* name, SEkColor* color) const
    {
        return has(name) && KSProjectReadColor(value(name), color);
    }
    bool text(const char* name, QString* text) const
    {
        if (!has(name))
            return false;
        *text = value(name).toString();
        return true;
    }
    bool integer(const char* name, int* value) const
    {
        if (!has(name))
            return false;
        *value = int(KSProjectInt(this->value(name)));
        return true;
    }
    // Written as a real, read as an integer, truncated: 3.7 reads 3.
    bool zValue(float* value) const
    {
        if (!has("zValue"))
            return false;
        *value = float(KSProjectTruncatedInt(this->value("zValue")));
        return true;
    }

private:
    const QXmlStreamAttributes& m_attributes;
};

inline CEkPointF KSEnginePoint(const QPointF& point)
{
    return CEkPointF(float(point.x()), float(point.y()));
}

// The placement captions and compound captions write in one order: anchor,
// scales, rotation, translation and z value.
template <class Engine>
void KSWriteCaptionPlacement(QXmlStreamWriter& writer, const Engine* engine)
{
    const CEkPointF anchor = engine->getAnchorPoint();
    KSWriteReal(writer, "anchorX", anchor.x);
    KSWriteReal(writer, "anchorY", anchor.y);
    KSWriteReal(writer, "scaleX", engine->getScaleX());
    KSWriteReal(writer, "scaleY", engine->getScaleY());
    KSWriteReal(writer, "rotation", engine->getRotationZ());
    const CEkPointF translation = engine->getCaptionTranslation();
    KSWriteReal(writer, "translationX", translation.x);
    KSWriteReal(writer, "translationY", translation.y);
    KSWriteReal(writer, "zValue", engine->getZValue());
}

// The same placement read back onto the model, each value when present.
template <class Model, class Engine>
void KSReadCaptionPlacement(const CKSCaptionAttributes& in, Model* caption, Engine* engine)
{
    QPointF point;
    float real = 0;
    if (in.pair("anchorX", "anchorY", &point))
        engine->setAnchorPoint(KSEnginePoint(point));
    if (in.real("scaleX", &real))
        caption->setScaleX(real);
    if (in.real("scaleY", &real))
        caption->setScaleY(real);
    if (in.real("rotation", &real))
        caption->setRotationZ(real);
    if (in.pair("translationX", "translationY", &point))
        caption->setCaptionTranslation(point);
    if (in.zValue(&real))
        engine->setZValue(real);
}
