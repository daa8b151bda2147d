// lutconv: converts batches of source LUT files into the engine's LUT files.
#include "tools/lutconv/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return application.exec();
}
