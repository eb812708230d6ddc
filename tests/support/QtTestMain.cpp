// GoogleTest main for widget tests: a QApplication on the offscreen platform.
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests place windows on the offscreen screen and read pixels at the places they
    // painted, in pixels of scale 1: a user's own scaling must not change that screen.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                             "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    QApplication app(argc, argv);
    // The toolkit takes the user's locale; the tests compare the system's error texts as they
    // stand untranslated, so a user's language (and its translations) must not change them.
    std::setlocale(LC_MESSAGES, "C");
    QApplication::setOrganizationName("Ashgrove");
    QApplication::setApplicationName("Quillet");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
