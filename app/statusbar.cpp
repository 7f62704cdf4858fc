#include "app/statusbar.h"

TStatusBar::TStatusBar(QWidget* parent, std::initializer_list<int> widths) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int width : widths) {
        auto* panel = new QLabel(this);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        addWidget(panel);
        Panels << panel;
    }
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < Panels.size() ? Panels[index]->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (index < 0 || index >= Panels.size())
        return;
    QLabel* panel = Panels[index];
    panel->setText(text);
    // A panel is at least its designed width and grows to a text that would be cut (a long unit name, a
    // language with longer words); it never shrinks back, so the panels do not jump as the size changes.
    const int frame = panel->width() - panel->contentsRect().width();
    const int needed = panel->fontMetrics().horizontalAdvance(text) + frame;
    if (needed > panel->width())
        panel->setFixedWidth(needed);
}
