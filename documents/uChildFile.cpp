// The document window's file operations: the chart written to its file as a document or a template and
// read back. The container and its cipher are in docfile.*, every line but the header comes from the
// section serializer. Each operation answers its own failures through the catch pattern, with its label.
#include "app/except.h"
#include "charting/chart.h"
#include "charting/functions.h"
#include "documents/docfile.h"
#include "documents/saveload.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace {

constexpr int ErrFileOpenHelp = 77;
constexpr int ErrFileSaveHelp = 78;
constexpr int ErrFileFormatHelp = 79;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Failures

void TfmChild::ReportFileError(const char* key, int helpContext)
{
    if (QuietFileErrors)
        return;
    // The bare file name: the folder says nothing the user does not know.
    MessageDlg(Format(Messages->Values(key), {QFileInfo(FileName).fileName()}), mtError, {mbOK, mbHelp},
               helpContext);
}

TCatchPattern TfmChild::FilePattern(const char* label)
{
    // "ErrFileFormat" travels unformatted; the file name is filled in where it is shown.
    return {.Label = QString::fromLatin1(label),
            .Messages = Messages.get(),
            .TerminateOnMemory = true,
            .OnOwn = [this](const Exception&) { ReportFileError("ErrFileFormat", ErrFileFormatHelp); },
            .Quiet = QuietFileErrors};
}

ECustomErr1 TfmChild::FileFormatError() const
{
    return ECustomErr1(Messages->Values("ErrFileFormat"));
}

// ---------------------------------------------------------------------------------------------------------
// Cipher

QByteArray TfmChild::EncipherText(const QByteArray& text, std::uint16_t& key)
{
    return ::EncipherText(text, key);
}

std::uint8_t TfmChild::EncipherByte(std::uint8_t plain, std::uint16_t& key)
{
    return ::EncipherByte(plain, key);
}

std::uint8_t TfmChild::DecipherByte(std::uint8_t cipher, std::uint16_t& key)
{
    return ::DecipherByte(cipher, key);
}

// ---------------------------------------------------------------------------------------------------------
// Writing

bool TfmChild::ChartToFile(bool templateOnly, bool keepState)
{
    bool written = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::ChartToFile)"), [&] {
        // A selected series is written in its own colours, whoever asked for the write.
        TSelectionBracket bracket(this);
        const auto saveLoad = std::make_unique<TSaveLoad>();
        TStringList lines;
        lines.Add(QString::fromLatin1(FileHeader));
        saveLoad->WriteChartSections(&lines, this, BackImageFile);
        // A series that cannot be written would leave a file that cannot be read back: write nothing then.
        if (!templateOnly && Chart1->SeriesCount() > 0 && !FillSeriesList(lines))
            return;
        written = PutDataToFile(lines);
        if (written && !keepState)
            SetState(dsSaved);
    });
    return written;
}

bool TfmChild::FillSeriesList(TStringList& lines)
{
    bool filled = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::FillSeriesList)"), [&] {
        const int n = Chart1->SeriesCount();
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            TChartSeries* series = Chart1->Series(i);
            int code = SeriesSave(lines, series, i);
            if (code == 0)
                return;
            if (series->FunctionType()) {
                const int functionCode = FunctionSave(lines, series, i);
                if (functionCode < 0)
                    return;
                if (functionCode > 0)
                    code = functionCode;
            }
            codes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(code);
            LastTypeCode = static_cast<std::uint8_t>(code);
        }
        const auto saveLoad = std::make_unique<TSaveLoad>();
        saveLoad->WriteSeriesTypes(&lines, codes);
        filled = true;
    });
    return filled;
}

int TfmChild::SeriesSave(TStringList& lines, TChartSeries* series, int index)
{
    int code = 0;
    Guarded(FilePattern("(#Unknown Error at fmChild::SeriesSave)"), [&] {
        const auto saveLoad = std::make_unique<TSaveLoad>();
        // A function series' points are computed from its sources: its key 3i+10 holds the source list.
        const bool withPoints = FunctionTypeCode(series->FunctionType()) == 0;
        code = saveLoad->WriteSeries(&lines, series, index, withPoints);
    });
    return code;
}

int TfmChild::FunctionSave(TStringList& lines, TChartSeries* series, int index)
{
    int code = -1;
    Guarded(FilePattern("(#Unknown Error at fmChild::FunctionSave)"), [&] {
        const int functionCode = FunctionTypeCode(series->FunctionType());
        // Another function class keeps the code of the series' kind, and its points.
        if (functionCode == 0) {
            code = 0;
            return;
        }
        QString text;
        for (const TChartSeries* source : series->DataSources->List()) {
            const int sourceIndex = IndexOfSeries(source);
            // A source outside the chart would make a file no reader takes.
            if (sourceIndex < 0)
                throw Exception(QStringLiteral("A source of %1 is not a series of the chart").arg(series->Name));
            text += QString::number(sourceIndex) + QLatin1Char('\t');
        }
        const auto saveLoad = std::make_unique<TSaveLoad>();
        saveLoad->WriteFunctionSources(&lines, text, index);
        code = functionCode;
    });
    return code;
}

bool TfmChild::PutDataToFile(const TStringList& lines)
{
    bool written = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::PutDataToFile)"), [&] {
        const TFileWrite write =
            WriteFileWhole(FileName, [&lines](QIODevice& device) { return WriteEncipheredLines(device, lines); });
        if (!write.Opened) {
            ReportFileError("ErrFileSave", ErrFileSaveHelp);
            return;
        }
        if (!write)
            throw Exception(write.Error);
        written = true;
    });
    return written;
}

// ---------------------------------------------------------------------------------------------------------
// Reading

bool TfmChild::GetDataFromFile(TStringList& lines)
{
    bool read = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::GetDataFromFile)"), [&] {
        // Only a regular file: a folder, a pipe or a device has no size to read.
        QByteArray bytes;
        switch (ReadRegularFile(FileName, MaxFileSize, bytes)) {
        case frRead:
            break;
        case frTooLarge:
            ReportFileError("ErrFileFormat", ErrFileFormatHelp);
            return;
        case frUnreadable:
            ReportFileError("ErrFileOpen", ErrFileOpenHelp);
            return;
        }
        lines = DecipherLines(bytes);
        read = true;
    });
    return read;
}

bool TfmChild::FileToChart(bool templateOnly)
{
    bool complete = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::FileToChart)"), [&] {
        const auto saveLoad = std::make_unique<TSaveLoad>();
        TStringList lines;
        if (!GetDataFromFile(lines))
            return;
        // A file without a single line fails here with the list's own error.
        if (!lines[0].contains(QLatin1String(FileHeaderMark)))
            throw FileFormatError();
        lines.Delete(0);
        // A document whose series cannot be told apart is refused before anything of it is applied.
        if (!templateOnly && !SeriesLayoutIsSound(lines))
            throw FileFormatError();
        BackImageFile = saveLoad->ReadChartSections(&lines, this);
        bool seriesRead = true;
        if (!templateOnly) {
            const int n = saveLoad->SeriesTypeCount(&lines);
            std::vector<std::uint8_t> codes(static_cast<std::size_t>(n));
            saveLoad->ReadSeriesTypes(&lines, codes);
            seriesRead = FileToSeries(lines, codes);
        }
        SetState(dsOpened);
        complete = seriesRead;
    });
    return complete;
}

bool TfmChild::FileToSeries(const TStringList& lines, std::span<const std::uint8_t> codes)
{
    bool complete = false;
    Guarded(FilePattern("(#Unknown Error at fmChild::FileToSeries)"), [&] {
        // Indexes in the file count from the first series read, whatever the chart held before.
        const int first = Chart1->SeriesCount();
        const auto saveLoad = std::make_unique<TSaveLoad>();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int code = codes[i];
            TChartSeries* series = AddNewSeries(code, QString());
            // Its own handler has reported why.
            if (!series)
                return;
            // A series whose lines fail is not kept half read, with the defaults and sample points of a
            // new series: the series read before it stay.
            try {
                saveLoad->ReadSeries(&lines, series, static_cast<int>(i), SeriesTypeInfo(code).HasPoints);
            } catch (...) {
                delete series;
                throw;
            }
        }
        complete = FillFuncData(lines, codes, first);
    });
    return complete;
}

bool TfmChild::FillFuncData(const TStringList& lines, std::span<const std::uint8_t> codes, int first)
{
    return Guarded(FilePattern("(#Unknown Error at fmChild::FillFuncData)"), [&] {
        const auto saveLoad = std::make_unique<TSaveLoad>();
        const int n = static_cast<int>(codes.size());
        std::vector<int> indexes;
        for (int i = 0; i < n; ++i) {
            if (codes[static_cast<std::size_t>(i)] < FirstFunctionTypeCode)
                continue;
            // The reader checked the lists before anything was applied; a list that is bad all the same
            // connects nothing.
            if (!ParseSourceList(saveLoad->ReadFunctionSources(&lines, i), indexes))
                throw FileFormatError();
            std::vector<TChartSeries*> sources;
            for (const int index : indexes) {
                if (index < 0 || index >= n || first + index >= Chart1->SeriesCount())
                    throw FileFormatError();
                sources.push_back(Chart1->Series(first + index));
            }
            TChartSeries* series = Chart1->Series(first + i);
            series->DataSources->Assign(sources);
            // The function computes its points again from the restored sources; Period ends as it was.
            if (TTeeFunction* function = series->FunctionType()) {
                const double period = function->Period;
                function->Period = period + 1;
                function->Period = function->Period - 1;
            }
        }
    });
}
