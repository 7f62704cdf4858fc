// The whole property state of a document's chart as lines a test compares: what a user could notice
// changing after a dialog, a Cancel or a save and re-open. Uses the document window and its serializer.
#pragma once

#include <QStringList>

class TfmChild;

// Every chart section (keys 0 to 5) and every series' point block, record and source list as the document
// file holds them, then what no section or record holds: each series' class and title in chart order,
// a pie's radii as set (its record holds the radii it is drawn with), and a digest of the chart's picture at
// its size, which a property held nowhere else still changes.
QStringList ChartState(TfmChild* window);

// The lines where two states differ, as "-" the first's line and "+" the second's: empty when they are the
// same, and short enough to read in a failure.
QStringList StateDifferences(const QStringList& a, const QStringList& b);
