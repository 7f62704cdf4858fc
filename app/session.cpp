#include "app/session.h"

#include "charting/series.h"

namespace {

TSession* Active = nullptr;

}  // namespace

TSession* ActiveSession()
{
    return Active;
}

TSession::TSession()
{
    Active = this;
}

TSession::~TSession()
{
    ClearSeriesClipboard();
    if (Active == this)
        Active = nullptr;
}

void TSession::ClearSeriesClipboard()
{
    for (auto i = SeriesClipboard.size(); i-- > 0;)
        delete SeriesClipboard[i];
    SeriesClipboard.clear();
    ClipboardKind = 0;
}
