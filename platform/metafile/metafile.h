// A paint device that records what a QPainter draws as a Windows metafile (EMF or WMF), for picture
// export and the clipboard. Paint into it, end the painter, then take Bytes() or SaveToFile().
// Uses Qt Gui; the records are built by libUEMF inside the engine.
#pragma once

#include "platform/metafile/metafilewriter.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

namespace platform::metafile {

class TMetafileEngine;

class TMetafileDevice : public QPaintDevice {
public:
    // sizePx: the picture in device pixels; dpi: pixels per inch, which sets the physical size readers show.
    TMetafileDevice(QSize sizePx, int dpi, TMetafileFormat format);
    ~TMetafileDevice() override;

    TMetafileDevice(const TMetafileDevice&) = delete;
    TMetafileDevice& operator=(const TMetafileDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    TMetafileFormat Format() const { return FFormat; }
    QSize Size() const { return FSize; }
    int Resolution() const { return FDpi; }

    // The finished file of the last painting; an empty picture before any painting. Empty while a painter
    // is still active on the device, or where the picture could not be written (Error() says why).
    QByteArray Bytes() const;
    QString Error() const;
    // Writes Bytes() whole or not at all; false leaves any existing file as it was.
    bool SaveToFile(const QString& fileName) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class TMetafileEngine;
    void SetResult(QByteArray bytes, QString error);

    QSize FSize;
    int FDpi;
    TMetafileFormat FFormat;
    std::unique_ptr<TMetafileEngine> Engine;
    QByteArray Result;
    QString ResultError;
    bool Painted = false;
};

} // namespace platform::metafile
