// The settings file: values written by one instance are read by the next.
#include <gtest/gtest.h>

#include "platform/qt/CQtSettings.h"
#include "support/TempFolder.h"

namespace quillet {

TEST(QtSettings, RoundTripThroughTheFile) {
    test::TempFolder folder;
    const std::string ini = folder / "Quillet.conf";
    {
        CQtSettings settings(ini);
        EXPECT_FALSE(settings.Exists("Editor/Find", "FindWhat"));
        settings.SetString("Editor/Find", "FindWhat", "café");
        settings.SetInt("Frame", "Top", -12);
    }
    CQtSettings settings(ini);
    EXPECT_TRUE(settings.Exists("Editor/Find", "FindWhat"));
    EXPECT_EQ(settings.GetString("Editor/Find", "FindWhat"), "café");
    EXPECT_EQ(settings.GetInt("Frame", "Top", 0), -12);
    EXPECT_EQ(settings.GetInt("Frame", "Left", 5), 5);
}

}  // namespace quillet
