// The one main of every test executable: a QApplication on the offscreen platform, then GoogleTest.
// Every test starts from the same ground: US-like number and date settings whatever the machine's
// locale, the settings store in a temporary folder (never the user's own), and seams that fail the test on
// a message box, a modal dialog, a common dialog or a shell link that nobody expected.
#include "platform/registry.h"
#include "platform/system.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ravuvi Tests"));
    QApplication::setApplicationName(QStringLiteral("ravuvi_tests"));
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir registryRoot;
    SetSessionRegistryRoot(registryRoot.path());
    SetFormatSettings(TestFormatSettings());
    InstallStrictSeams();
    SetShellLinkHandler([](const QString& link) {
        ADD_FAILURE() << "unexpected shell link: " << link.toStdString();
    });
    return RUN_ALL_TESTS();
}
