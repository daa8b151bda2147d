#include "app/browser/http/KSHTTPParameterOutput.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

namespace HTTP {

namespace {

// Numbers read "cut" lose their fraction toward zero; values beyond the
// field's range saturate instead of overflowing.
template <typename T>
T cutNumber(double value)
{
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(truncated);
}

void readText(const QJsonObject& object, const char* key, QString& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
}

void readBool(const QJsonObject& object, const char* key, bool& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        field = value.toBool();
}

// A whole number within the 32-bit range, anything else numeric reads 0.
template <typename T>
void readWhole(const QJsonObject& object, const char* key, T& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        field = value.toInt();
}

template <typename T>
void readCut(const QJsonObject& object, const char* key, T& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        field = cutNumber<T>(value.toDouble());
}

} // namespace

bool isUsableMaterialId(const QString& id)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return id != QLatin1String(".") && id != QLatin1String("..") && allowed.match(id).hasMatch();
}

QString coverFileName(const QString& coverUrl)
{
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9._-]"));
    const QString path = QUrl(coverUrl).path(QUrl::FullyDecoded);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(disallowed, QStringLiteral("_"));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool CKSHTTPParameterOutputBase::parseEnvelope(const QString& answer, QJsonValue& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject envelope = document.object();
    if (envelope.contains(QLatin1String("code"))) {
        readWhole(envelope, "code", m_code);
        readText(envelope, "enMsg", m_message);
        const QJsonValue payload = envelope.value(QLatin1String("data"));
        if (!payload.isUndefined() && !payload.isNull())
            data = payload;
    } else {
        data = envelope;
        const QJsonValue success = envelope.value(QLatin1String("success"));
        if (success.isBool())
            m_code = success.toBool() ? 1 : 0;
        readText(envelope, "responseMsg", m_message);
    }
    return m_code == 1;
}

bool CKSHTTPLoginOutput::parse(const QString& answer)
{
    QJsonValue data;
    if (!parseEnvelope(answer, data) || !data.isObject())
        return false;
    readText(data.toObject(), "token", m_token);
    return true;
}

bool CKSHTTPGetAssetbagUrlOutput::parse(const QString& answer)
{
    QJsonValue data;
    if (!parseEnvelope(answer, data))
        return false;
    m_url = data.toString();
    return true;
}

bool CKSHTTPGetEffectInfoOutput::parse(const QString& answer)
{
    QJsonValue data;
    if (!parseEnvelope(answer, data) || !data.isObject())
        return false;
    const QJsonObject page = data.toObject();
    if (page.value(QLatin1String("total")).isDouble()) {
        readWhole(page, "total", m_total);
        qDebug() << "total number:" << m_total;
    }
    const QJsonValue entries = page.value(QLatin1String("elements"));
    if (!entries.isArray())
        return true;
    for (const QJsonValue& entry : entries.toArray()) {
        SKSEffectInfo info = parseElement(entry.toObject());
        // The id names the package file: one that could leave the cache
        // folder, or name nothing, is not offered at all.
        if (!isUsableMaterialId(info.id)) {
            qWarning().noquote() << "material skipped, unusable id:" << info.id.left(64);
            continue;
        }
        m_elements.append(info);
    }
    return true;
}

void CKSHTTPGetEffectInfoOutput::updateLocalPaths(SKSEffectInfo& info) const
{
    const QString coverName = coverFileName(info.coverUrl);
    info.coverPath = coverName.isEmpty() ? QString() : m_coverDir + coverName;
    info.packagePath =
        isUsableMaterialId(info.id) ? m_packageDir + info.id + m_packageSuffix : QString();
}

SKSEffectInfo CKSHTTPGetEffectInfoOutput::parseElement(const QJsonObject& element) const
{
    SKSEffectInfo info;
    readText(element, "id", info.id);
    readText(element, "stickerId", info.id);
    readCut(element, "version", info.version);
    readText(element, "minAppVersion", info.minAppVersion);
    readText(element, "displayNameZhCn", info.displayNameZhCn);
    readText(element, "displayName", info.displayName);
    if (element.value(QLatin1String("stickerName")).isString()) {
        info.displayName = element.value(QLatin1String("stickerName")).toString();
        info.displayNameZhCn = info.displayName;
    }
    readText(element, "customDisplayName", info.customDisplayName);
    readText(element, "description", info.description);
    for (const char* coverKey : {"coverUrl", "thumbnailUrl", "imageUrl"}) {
        if (element.value(QLatin1String(coverKey)).isString()) {
            readText(element, coverKey, info.coverUrl);
            updateLocalPaths(info);
        }
    }
    readText(element, "previewVideoUrl", info.previewVideoUrl);
    readWhole(element, "packageSize", info.packageSize);
    readWhole(element, "type", info.type);
    readWhole(element, "category", info.category);
    readWhole(element, "kind", info.kind);
    readWhole(element, "ratioFlag", info.ratioFlag);
    readWhole(element, "supportedAspectRatio", info.supportedAspectRatio);
    readBool(element, "privateState", info.privateState);
    readBool(element, "authed", info.authed);
    readCut(element, "sizeLeve", info.sizeLevel);
    readCut(element, "rate", info.rate);
    readCut(element, "costQuota", info.costQuota);
    readCut(element, "duration", info.duration);
    readCut(element, "defaultAspectRatio", info.defaultAspectRatio);
    readCut(element, "shotsNumber", info.shotsNumber);
    return info;
}

} // namespace HTTP
