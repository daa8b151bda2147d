#pragma once

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkTestProcess.h"

#include <QImage>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

// Runs a shell command in `folder`, expecting success.
inline void EkRunIn(const std::string& folder, const std::string& command)
{
    const std::string full = "cd '" + folder + "' && " + command + " 2>&1";
    int status = 0;
    const std::string output = EkReadCommandOutput(full, &status);
    ASSERT_EQ(status, 0) << full << "\n" << output;
}

// The pixels ImageMagick decodes from the first image of a file, as straight
// 8-bit R, G, B, A; extra options go before the output (-auto-orient).
inline std::string EkImageMagickRgba(const std::string& path, const std::string& options = {})
{
    return EkReadCommandOutput("convert '" + path + "[0]' " + options + " -depth 8 rgba:-");
}

// The image's pixels as straight 8-bit R, G, B, A, row after row.
inline std::string EkRgbaBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::string bytes;
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(y)),
                     size_t(rgba.width()) * 4);
    return bytes;
}

// Collects the toolkit's warnings while it lives.
class EkQtMessageCapture {
public:
    EkQtMessageCapture()
    {
        text().clear();
        m_previous = qInstallMessageHandler(&EkQtMessageCapture::record);
    }
    ~EkQtMessageCapture() { qInstallMessageHandler(m_previous); }

    std::string messages() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return text();
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard<std::mutex> lock(mutex());
        text() += message.toStdString() + "\n";
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::string& text()
    {
        static std::string t;
        return t;
    }

    QtMessageHandler m_previous;
};
