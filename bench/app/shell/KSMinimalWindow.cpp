// The reference for the editor's start-up time: an application that loads
// the editor's style sheet and shows one frameless window titled like the
// editor's home window.
#include <QApplication>
#include <QFile>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFile styleSheet(":/res/main.qss");
    if (styleSheet.open(QIODevice::ReadOnly))
        application.setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
    QMainWindow window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle("Reelwright");
    window.resize(1295, 960);
    window.show();
    return application.exec();
}
