// Images arrive from downloads, packages and image sequences: any bytes must
// decode to an image or a null one without a crash or an out-of-bounds read.
#include "engine/io/image/EkImageDecoding.h"

#include <QtGlobal>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    EkReadImageFromData(bytes, true, 0, 0, Qt::KeepAspectRatioByExpanding);
    // Scaled decoding takes other paths through the readers.
    EkReadImageFromData(bytes, false, 64, 48, Qt::KeepAspectRatio);
    return 0;
}
