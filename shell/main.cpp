// Program entry: the application object, the main window, the message loop.
#include "shell/uMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ravuvi");
    TfmRavuvi main;
    main.show();
    return app.exec();
}
