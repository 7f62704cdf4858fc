// The main window: the MDI frame that holds the document windows.
#pragma once

#include <QMainWindow>

class QMdiArea;

class TfmRavuvi : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmRavuvi(QWidget* parent = nullptr);

    QMdiArea* MDIArea = nullptr;
};
