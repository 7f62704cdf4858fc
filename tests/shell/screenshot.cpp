// Test helper, not part of the program: starts the main window as the program does, lets it settle and
// writes a picture of it (QWidget::grab) to the file named by the first argument. Settings go to a
// temporary folder so that the user's own are not touched.
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shell/uMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("ravuvi.png");
    QTemporaryDir settings;
    TRegistry::SetRootFolder(settings.path());
    SetMessageHandler([](const TMessageCall&) { return static_cast<int>(mrOk); });
    TfmRavuvi main;
    main.ParamStr = {"ravuvi"};
    main.resize(1024, 700);
    main.show();
    QTimer::singleShot(1500, &app, [&] {
        main.grab().save(output);
        main.close();
        app.quit();
    });
    return app.exec();
}
