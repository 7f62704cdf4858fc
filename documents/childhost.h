// What a document window asks of the window that holds it: the status bar's texts, the Edit commands' keys
// while a title is edited in place, the commands its context menu runs, the chart analysis switch, the
// Save As dialog, and word that it closes. The main window is the host and hands itself to every document
// window it makes; a document window made without one (alone, in a test or a benchmark) shows no status
// texts, links its context menu to no command, never analyses and has no Save As. Uses platform/ only.
#pragma once

class QAction;
class QString;
class TSaveDialog;
class TfmChild;

class TChildHost {
public:
    // The context menu's items that run a command of the host's, in the menu's order.
    enum TCommand { cmAddGraph, cmData, cmCut, cmCopy, cmPasteAll, cmPasteData, cmDelete, cmSelectAll,
                    cmCanvas, cmTitle, cmLegend, cmAxis, cmWalls, cmSeries };
    // The action the item links to; null leaves the item unlinked.
    virtual QAction* CommandAction(TCommand command) const = 0;

    // Panel 0 the chart's size, 1 the document's state, 2 the values under the cross-hair.
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // The Edit commands' keys: taken while a title is edited in place, so the editor gets them, and given
    // back after.
    virtual void ClearShortCuts() = 0;
    virtual void SetShortCuts() = 0;
    // Whether View > Chart Analyse is on: the series keep their own colours, so nothing is selected.
    virtual bool CrossHairOn() const = 0;
    // The Save As dialog every document shares, so each opens where the last one was saved.
    virtual TSaveDialog& DocumentSaveDialog() = 0;
    // From the document window's destructor.
    virtual void ChildDestroyed(TfmChild* child) = 0;

protected:
    ~TChildHost() = default;
};
