/*
 * Paints the sheet from the TPageGrid in Grid: first a white fill, then a grey frame line along
 * the top and left and one grey line after each column and row. OnDrawCell then draws every cell
 * that is not empty, clipped to that cell's rectangle. Mouse press, move and release go to the
 * owner's callbacks, but only when those callbacks are set.
 */
#include "printing/drawgrid.h"

#include <QMouseEvent>
#include <QPainter>

TDrawGrid::TDrawGrid(QWidget* parent) : QWidget(parent)
{
    // Without tracking, OnMouseMove would hear moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The sheet is paper: white in the window colour, its lines the light grey of a grid.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(QColor(192, 192, 192));
    const int lastX = width() - 1, lastY = height() - 1;
    painter.drawLine(0, 0, lastX, 0);
    painter.drawLine(0, 0, 0, lastY);
    int x = TPageGrid::GridLineWidth;
    // Widths {20, 30}: column 0 spans x 1..20 with its line at 21, and column 1 spans 22..51 with
    // its line at 52.
    for (int width : Grid.ColWidths) {
        x += width;
        painter.drawLine(x, 0, x, lastY);
        x += TPageGrid::GridLineWidth;
    }
    int y = TPageGrid::GridLineWidth;
    for (int height : Grid.RowHeights) {
        y += height;
        painter.drawLine(0, y, lastX, y);
        y += TPageGrid::GridLineWidth;
    }
    if (!OnDrawCell)
        return;
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            const QRect cell = CellRect(col, row);
            if (cell.isEmpty() || !cell.intersects(rect()))
                continue;
            painter.save();
            painter.setClipRect(cell);
            OnDrawCell(painter, col, row, cell);
            painter.restore();
        }
    }
}

void TDrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}
