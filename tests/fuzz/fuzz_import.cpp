// The text import of the data table editor on any file: the file is scanned, the Import dialog answers
// with the first lines a table takes and the first three fields, and the rows are read into the table.
#include "charting/chart.h"
#include "charting/seriesline.h"
#include "data/uData.h"
#include "documents/uChild.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>

namespace {

class TAnsweringEditor : public TfmData {
public:
    using TfmData::TfmData;

protected:
    bool ExecuteImportDialog(const QStringList&, int lineCount, int fieldCount, int, TImportParams& params) override
    {
        params.ColumnMap = {1, std::min(2, fieldCount), -1};
        params.First = 0;
        params.Last = std::min(lineCount, MaxTableRows) - 1;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One editor on show for the whole run, as the user's stays open between imports.
    static TAnsweringEditor* editor = [] {
        auto* child = new TfmChild;
        auto* series = new TLineSeries(child->Chart1);
        child->Chart1->AddSeries(series);
        series->AddXY(1, 2, "a");
        auto* data = new TAnsweringEditor(child);
        data->show();
        return data;
    }();
    if (editor->ImportFile(WriteFuzzInput("import", data, size, ".txt"))) {
        // The imported table names its first cell that would not load, and paints.
        int col = 0, row = 0;
        editor->CurrentGrid->Table()->FindBadCell(col, row);
        editor->CurrentGrid->viewport()->grab();
    }
    // Windows hand some of their parts to the event loop to delete; there is none between inputs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
