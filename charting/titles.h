// The chart's title and foot: lines of text with alignment, background colour, frame and font.
// Uses property.h, teepen.h and platform/stringlist.h.
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"
#include "platform/stringlist.h"

#include <QRect>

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
};
