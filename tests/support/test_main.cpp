// The one main of every test executable: a QApplication on the offscreen platform, then GoogleTest.
// Every test starts from the same ground: US-like number and date settings whatever the machine's
// locale, the settings store in a temporary folder (never the user's own), and seams that fail the test on
// a message box, a modal dialog, a common dialog or a shell link that nobody expected. Texts are measured in
// a font of known metrics: the charts' default font, "Arial", must be Arial or its metric twin.
#include "platform/registry.h"
#include "platform/system.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Where "Arial" resolves to some other font, every width, wrap and probe beside a text depends on which font a
// machine happened to have. Liberation Sans has Arial's metrics; scripts/deps.sh installs it.
QString UnknownTextMetrics()
{
    const QString family = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    // Qt names the foundry in brackets where two have a family of that name.
    const QString name = family.section(QStringLiteral(" ["), 0, 0);
    if (name == QLatin1String("Arial") || name == QLatin1String("Liberation Sans"))
        return {};
    return QStringLiteral("the font \"Arial\" resolves to \"%1\", whose metrics differ: install fonts-liberation2 "
                          "(scripts/deps.sh does)")
        .arg(family);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ravuvi Tests"));
    QApplication::setApplicationName(QStringLiteral("ravuvi_tests"));
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery at build time) measures nothing.
    if (const QString problem = UnknownTextMetrics(); !problem.isEmpty() && !GTEST_FLAG_GET(list_tests)) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    QTemporaryDir registryRoot;
    SetSessionRegistryRoot(registryRoot.path());
    SetFormatSettings(TestFormatSettings());
    InstallStrictSeams();
    SetShellLinkHandler([](const QString& link) {
        ADD_FAILURE() << "unexpected shell link: " << link.toStdString();
    });
    return RUN_ALL_TESTS();
}
