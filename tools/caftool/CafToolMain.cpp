// caftool <SrcFilePath> <DestFileDir>: converts an animated GIF into
// <DestFileDir>/customimage.caf. Exits 0 on success, 1 after a failed
// conversion (its reason on standard error), -1 on a wrong argument count.
#include "engine/io/files/EkLoggerContext.h"
#include "tools/caftool/CafTool.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    EkInstallDailyLogFile();
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::printf("%s\n", "usage: caftool\n\nThe most commonly used caftool commands are:\n"
                            "\tcaftool <SrcFilePath> <DestFileDir> \n");
        std::exit(-1);
    }
    CafTool tool;
    tool.convertGifToCaf(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]));
    QObject::connect(&tool, &CafTool::convertGifToCafFinished, &application,
                     &QCoreApplication::quit);
    const int result = application.exec();
    return result != 0 || !tool.succeeded() ? 1 : 0;
}
