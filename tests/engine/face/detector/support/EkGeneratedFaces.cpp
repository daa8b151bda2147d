#include "tests/engine/face/detector/support/EkGeneratedFaces.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::vector<float> floats(const QJsonValue& value)
{
    std::vector<float> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(static_cast<float>(v.toDouble()));
    return out;
}

void copyThree(const QJsonValue& value, float out[3])
{
    const std::vector<float> v = floats(value);
    for (size_t i = 0; i < 3 && i < v.size(); ++i)
        out[i] = v[i];
}

} // namespace

std::vector<SEkGeneratedFace> EkGenerateFaces(const std::string& request)
{
    int status = 0;
    const std::string output =
        EkReadCommandOutput(EkTestPython() + " " + EkShellQuoted(EkBuildPath("EK_FACE_GENERATOR")) +
                                " " + EkShellQuoted(request),
                            &status);
    std::vector<SEkGeneratedFace> faces;
    if (status != 0)
        return faces;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output));
    QJsonArray list = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue& entry : list) {
        const QJsonObject object = entry.toObject();
        SEkGeneratedFace face;
        copyThree(object["rotationRadians"], face.rotation);
        copyThree(object["translation"], face.translation);
        const std::vector<float> size = floats(object["imageSize"]);
        face.imageSize[0] = static_cast<unsigned>(size.at(0));
        face.imageSize[1] = static_cast<unsigned>(size.at(1));
        face.fieldOfView = static_cast<float>(object["fieldOfView"].toDouble());
        face.landmarks2D = floats(object["landmarks2D"]);
        face.landmarks3D = floats(object["landmarks3D"]);
        faces.push_back(face);
    }
    return faces;
}
