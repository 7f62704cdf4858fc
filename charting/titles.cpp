#include "charting/titles.h"

TChartTitle::TChartTitle(TChartObject* owner, bool visible)
    : TChartObject(owner),
      Text(this, TStringList()),
      Alignment(this, taCenter),
      Color(this, clTeeColor),
      Frame(this, clBlack, false),
      Visible(this, visible),
      Font(this, 8, clBlue)
{
}

void TChartTitle::Assign(const TChartTitle* source)
{
    if (!source || source == this)
        return;
    Text = source->Text;
    Alignment = source->Alignment;
    Color = source->Color;
    Frame->Assign(source->Frame);
    Visible = source->Visible;
    Font->Assign(source->Font);
}
