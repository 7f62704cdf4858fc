/*
 * Holds a title's lines and look, copies them from another title, and limits how much of the text
 * painting has to handle.
 */
#include "charting/titles.h"

#include <algorithm>
#include <cmath>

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

QStringView TChartTitle::ShownLine(int i) const
{
    const QString& line = Text.Get()[i];
    return QStringView(line).left(MaxLineChars);
}

int TChartTitle::ShownLines(double lineHeight, int height) const
{
    const int count = Text->Count();
    // A zero, negative or NaN line height sets no limit: every line counts.
    if (!(lineHeight > 0))
        return count;
    // Example: height 100 and lineHeight 12 give ceil(8.33) + 1 = 10, or fewer when Text has fewer
    // lines; a negative height counts as 0 and gives 1.
    return static_cast<int>(std::min<double>(count, std::ceil(std::max(height, 0) / lineHeight) + 1));
}
