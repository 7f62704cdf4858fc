/*
 * Tracks the active session: each constructed session becomes it, and destruction frees its
 * clipboard copies, then unregisters it.
 */
#include "app/session.h"

#include "app/unit.h"
#include "charting/series.h"

namespace {

TSession* Active = nullptr;

}  // namespace

TSession* ActiveSession()
{
    return Active;
}

int SessionUnit()
{
    return Active ? int{Active->SelUnit} : int{ukPixels};
}

TSession::TSession()
{
    Active = this;
}

TSession::~TSession()
{
    ClearSeriesClipboard();
    // A later session may have taken over; that one stays active.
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
