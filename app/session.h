// What the windows and dialogs of the running program share: the settings read at start that they read
// (language, measuring unit, linked windows, the print layout's page margins and window size), the picture
// lists of their style and kind lists, and the series clipboard. The main window is the one session; while
// it lives, ActiveSession() is it. A window or dialog made without one (alone, in a test or a benchmark)
// finds none and keeps to its defaults: pixels, no pictures, no clipboard. Uses Qt only; no window.
#pragma once

#include <QIcon>
#include <QList>
#include <QRect>
#include <cstdint>

class TChartSeries;

// A picture list used by menus, tool buttons and the dialogs' style and kind lists.
using TImageList = QList<QIcon>;

class TSession {
public:
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    int CurLang = 0;           // 0 English, 1 Russian; any other low byte: no language file
    std::uint8_t SelUnit = 2;  // TUnitKind; any other value counts as pixels
    bool AttachWin = true;     // linked windows for the property dialogs
    QRect Margins;             // page margins in printer pixels; Left, Top, Right, Bottom hold the four values
    int PrevWidth = 640, PrevHeight = 395, PrevState = 0;  // the print layout window as last closed

    // The series clipboard: copies the session owns, and their kind.
    // 0 none, 1 line/bar/area/fast line/point, 2 horizontal bar, 3 pie, 4 Gantt, 5 arrow, 6 bubble, 7 shape
    QList<TChartSeries*> SeriesClipboard;
    std::uint8_t ClipboardKind = 0;
    void ClearSeriesClipboard();

    // Pen styles, brush styles and series kinds (app/icons.h), filled when the main window starts.
    TImageList ilStyle, ilBrushStyle, ilTypeGraph;

protected:
    TSession();
    ~TSession();
};

// The running program's session; null while there is none.
TSession* ActiveSession();
// The measuring unit the windows show sizes in (a TUnitKind): the session's, pixels while there is none.
int SessionUnit();
