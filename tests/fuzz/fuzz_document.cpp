// The document reader on any bytes: FUZZ_ENCIPHERED takes them as a file's bytes; without it they are the
// deciphered text, enciphered here so that the fuzzer works on the lines the reader parses.
#include "charting/chart.h"
#include "documents/docfile.h"
#include "documents/uChild.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
#ifdef FUZZ_ENCIPHERED
    const QString path = WriteFuzzInput("document", data, size, ".zav");
#else
    std::uint16_t key = StartKey;
    const QByteArray bytes =
        EncipherText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), key);
    const QString path =
        WriteFuzzInput("document", reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size(), ".zav");
#endif
    for (const bool templateOnly : {false, true}) {
        TfmChild window;
        window.FileName = path;
        window.FileToChart(templateOnly);
        // What was read must draw.
        window.Chart1->Layout();
    }
    // Windows hand some of their parts to the event loop to delete; there is none between inputs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
