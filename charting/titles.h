// The chart's title and foot: lines of text with alignment, background colour, frame and font.
// Uses property.h, teepen.h and platform/stringlist.h.
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"
#include "platform/stringlist.h"

#include <QRect>
#include <QStringView>

class TChartTitle : public TChartObject {
public:
    TChartTitle(TChartObject* owner, bool visible);

    // The lines of the text; replaced whole (Title->Text = lines) so that the chart hears of it.
    TProperty<TStringList> Text;
    TProperty<TAlignment> Alignment;
    // Background; clTeeColor leaves it transparent.
    TProperty<TColor> Color;
    TOwned<TChartPen> Frame;
    TProperty<bool> Visible;
    TOwned<TTeeFont> Font;

    // Where the text was last drawn, in chart client pixels. Written by the chart's layout; read by
    // hit tests and by dialogs that place themselves beside it.
    QRect TitleRect;

    void Assign(const TChartTitle* source);

    // What of line i is laid out and drawn: its first MaxLineChars characters. No screen is wide enough
    // for more, and laying out megabytes of text on every paint would freeze the window.
    static constexpr qsizetype MaxLineChars = 4096;
    QStringView ShownLine(int i) const;
    // How many of the lines, lineHeight pixels each, can show within a chart height pixels high: the
    // others lie below its bottom and are neither measured nor drawn.
    int ShownLines(double lineHeight, int height) const;
};
