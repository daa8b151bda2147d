#pragma once

#include "app/browser/http/KSEffectInfo.h"

#include <QList>
#include <QString>

class QJsonObject;
class QJsonValue;

namespace HTTP {

// The envelope that every material-centre answer shares. Its first form
// carries "code", "enMsg" and "data"; the second form is a flat object with
// "success" and "responseMsg" whose other fields sit at the top level.
class CKSHTTPParameterOutputBase {
public:
    virtual ~CKSHTTPParameterOutputBase() = default;
    virtual bool parse(const QString& answer) = 0;

    // True when the envelope reports success (code 1); `data` receives the
    // payload. Invalid JSON returns false and leaves code and message alone.
    bool parseEnvelope(const QString& answer, QJsonValue& data);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    QString m_message;
    int m_code = 0;
};

class CKSHTTPLoginOutput : public CKSHTTPParameterOutputBase {
public:
    bool parse(const QString& answer) override;
    QString token() const { return m_token; }

private:
    QString m_token;
};

class CKSHTTPGetAssetbagUrlOutput : public CKSHTTPParameterOutputBase {
public:
    bool parse(const QString& answer) override;
    QString url() const { return m_url; }

private:
    QString m_url;
};

class CKSHTTPGetEffectInfoOutput : public CKSHTTPParameterOutputBase {
public:
    bool parse(const QString& answer) override;
    // Fills one record from a list entry. The local cover and package paths
    // are made only from a usable id and a usable cover name.
    SKSEffectInfo parseElement(const QJsonObject& element) const;

    void setCoverDir(const QString& dir) { m_coverDir = dir; }
    void setPackageDir(const QString& dir) { m_packageDir = dir; }
    void setPackageSuffix(const QString& suffix) { m_packageSuffix = suffix; }

    QList<SKSEffectInfo> elements() const { return m_elements; }
    int total() const { return m_total; }

private:
    void updateLocalPaths(SKSEffectInfo& info) const;

    QList<SKSEffectInfo> m_elements;
    QString m_coverDir;
    QString m_packageDir;
    QString m_packageSuffix;
    int m_total = 0;
};

// A material id names files in the cache: only [A-Za-z0-9._-], not "." or "..".
bool isUsableMaterialId(const QString& id);
// The last path part of a cover address with every other character made "_";
// empty when nothing usable is left.
QString coverFileName(const QString& coverUrl);

} // namespace HTTP
