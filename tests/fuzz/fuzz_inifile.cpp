// The INI reader of the language files on any file: every section and key the program asks for, and a
// few it never has.
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TIniFile ini(WriteFuzzInput("language", data, size, ".ini"));
    for (const char* section : {"Message", "Buttons", "fmMain", "fmImport", "", "[", "="}) {
        const QString name = QString::fromLatin1(section);
        TStringList keys, values;
        ini.SectionExists(name);
        ini.ReadSection(name, keys);
        ini.ReadSectionValues(name, values);
        for (int i = 0; i < keys.Count(); ++i) {
            ini.ReadString(name, keys[i], QString());
            ini.ReadInteger(name, keys[i], -1);
        }
        ini.ReadString(name, QStringLiteral("Caption"), QString());
    }
    return 0;
}
