// The draw grid that stands for the printed sheet: a widget that paints the cells of a TPageGrid, one pixel
// of grid line after each column and row, and hands its owner each cell to draw and every mouse event.
// No cell is ever selected or highlighted. Qt Widgets only.
#pragma once

#include "printing/pagegrid.h"

#include <QWidget>
#include <functional>

class QPainter;

class TDrawGrid : public QWidget {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);

    TPageGrid Grid;
    int ColCount() const { return Grid.ColCount(); }
    int RowCount() const { return Grid.RowCount(); }
    QRect CellRect(int col, int row) const { return Grid.CellRect(col, row); }
    bool MouseToCell(QPoint point, int& col, int& row) const { return Grid.MouseToCell(point, col, row); }
    // Repaints the sheet.
    void Refresh() { update(); }

    // The owner draws a cell's content over its rectangle; the grid has painted the cell white and its lines.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect)> OnDrawCell;
    std::function<void(QMouseEvent* event)> OnMouseDown;
    std::function<void(QMouseEvent* event)> OnMouseMove;
    std::function<void(QMouseEvent* event)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
