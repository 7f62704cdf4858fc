// Test helper, not part of the program: opens the Add Series gallery on a new chart as Edit > Add Series
// does and writes pictures of both pages (QWidget::grab) to <prefix>-series.png and <prefix>-functions.png.
// A second argument, a type code, first adds a series of that kind to the chart; a third, "2d", unchecks 3D.
// Settings go to a temporary folder so that the user's own are not touched.
#include "documents/uChartType.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shell/uMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("gallery");
    QTemporaryDir settings;
    TRegistry::SetRootFolder(settings.path());
    SetMessageHandler([](const TMessageCall&) { return static_cast<int>(mrOk); });
    TfmRavuvi main;
    main.ParamStr = {"ravuvi"};
    main.show();
    TfmChild* child = main.MDIChildren().value(0);
    if (!child)
        return 1;
    if (argc > 2)
        child->AddNewSeries(QString::fromLocal8Bit(argv[2]).toInt(), "Sample");
    // Deleted before the document window that owns it, as the Add Series command does.
    auto gallery = std::make_unique<TfmType>(child);
    gallery->show();
    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == "2d")
        gallery->chb3D->setChecked(false);
    QTimer::singleShot(800, &app, [&] {
        gallery->grab().save(prefix + "-series.png");
        gallery->pgcType->setCurrentIndex(1);
        QTimer::singleShot(400, &app, [&] {
            gallery->grab().save(prefix + "-functions.png");
            gallery.reset();
            main.close();
            app.quit();
        });
    });
    return app.exec();
}
