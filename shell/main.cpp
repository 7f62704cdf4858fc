// Program entry: the application object with its title, the main window, the message loop.
#include "shell/uMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Zirora Zudivuro");
    QApplication::setApplicationName("Ravuvi");
    // The help file "Ravuvi.hlp" is not shipped: help requests go to platform's ShowHelp.
    TfmRavuvi main;
    main.AppTitle = "Ravuvi";
    main.show();
    app.exec();
    return 0;
}
