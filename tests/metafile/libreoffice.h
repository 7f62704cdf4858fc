// A real reader for the tests' pictures: LibreOffice, run headless, converts a file to PNG, so a test sees
// what an office program makes of an EMF or WMF the program wrote. Tests skip where it is not installed.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace metafiletest {

// The path of soffice; empty where LibreOffice is not installed.
QString LibreOfficeExecutable();

// Converts file to a PNG in outDir (with a user profile of its own there, so runs never share one), once more
// when LibreOffice exits without writing it. Returns the PNG's path, or an empty string with the reason in
// *error. A test that calls it carries "LibreOffice" in its name: CTest then runs such tests one at a time.
QString ConvertToPng(const QString& file, const QString& outDir, QString* error);

// The bounds of everything that is not white: where the picture lies on the page LibreOffice exported.
QRect NonWhiteBounds(const QImage& image);

} // namespace metafiletest
