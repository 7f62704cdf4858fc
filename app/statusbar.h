// The status bar with the class library's fixed panels, shared by the main window, the data table editor
// and the print layout window. Uses Qt only.
#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <initializer_list>

// The status bar with the class library's fixed panels: text by panel index.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(QWidget* parent, std::initializer_list<int> widths);
    int PanelCount() const { return static_cast<int>(Panels.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

private:
    QList<QLabel*> Panels;
};
