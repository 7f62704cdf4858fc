#include "shell/uMain.h"

#include <QMdiArea>

TfmRavuvi::TfmRavuvi(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("fmRavuvi");
    setWindowTitle("Ravuvi");
    MDIArea = new QMdiArea(this);
    setCentralWidget(MDIArea);
    resize(1024, 768);
}
