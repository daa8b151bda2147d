#include "app/browser/http/KSHttpTaskParameter.h"

#include <QHttpMultiPart>
#include <QMetaType>

CKSHttpTaskParameter::CKSHttpTaskParameter() : m_response(std::make_unique<CKSHttpTaskResponse>())
{
}

CKSHttpTaskParameter::~CKSHttpTaskParameter()
{
    delete m_multiPart;
}

void CKSHttpTaskParameter::addRawHeader(const QString& headerName, const QString& value)
{
    if (!headerName.isEmpty() && !value.isEmpty())
        rawHeaders.append({headerName, value});
}

void CKSHttpTaskParameter::createMultiPart()
{
    delete m_multiPart;
    m_multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
}

QString CKSHttpTaskParameter::jsonText() const
{
    if (jsonBody.isNull())
        return {};
    return QString::fromUtf8(jsonBody.toJson(QJsonDocument::Indented));
}

void CKSHttpTaskParameter::answerFailure(const QString& errorText)
{
    m_response->success = false;
    m_response->taskName = name;
    m_response->kind = kind;
    m_response->errorText = errorText;
    emit signalTaskResponse();
}

void registerHttpTaskMetaType()
{
    qRegisterMetaType<CKSHttpTaskParameter*>("CKSHttpTaskParameter*");
}

#include "moc_KSHttpTaskParameter.cpp"
