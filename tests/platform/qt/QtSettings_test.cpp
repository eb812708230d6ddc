// The settings file: values written by one instance are read by the next.
#include <gtest/gtest.h>

#include "platform/FileIo.h"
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

TEST(QtSettings, AFileThatCannotBeWrittenIsSaid) {
    test::TempFolder folder;
    folder.MakeFolder("Quillet.conf");  // a folder where the file should be
    CQtSettings settings(folder / "Quillet.conf");
    settings.SetInt("Frame", "Top", 3);
    const FsResult synced = settings.Sync();
    EXPECT_FALSE(synced);
    EXPECT_EQ(synced.strMessage, folder / "Quillet.conf: the file cannot be written");

    CQtSettings writable(folder / "other.conf");
    writable.SetInt("Frame", "Top", 3);
    EXPECT_TRUE(writable.Sync());
}

TEST(QtSettings, TextsThatAreNoUtf8KeepTheirBytes) {
    // A folder name in an old 8-bit encoding is a valid name here; the folder used last must
    // open again at the next start, so its path comes back byte for byte.
    test::TempFolder folder;
    const std::string ini = folder / "Quillet.conf";
    const std::string latin1 = "/data/caf\xe9/\xff\x01/";
    {
        CQtSettings settings(ini);
        settings.SetString("Settings", "LastPath", latin1);
        settings.SetString("Editor/Find", "FindWhat", "/data/café/");
    }
    CQtSettings settings(ini);
    EXPECT_EQ(settings.GetString("Settings", "LastPath"), latin1);
    EXPECT_EQ(settings.GetString("Editor/Find", "FindWhat"), "/data/café/");
    // UTF-8 texts stay plain text in the file, as they always were.
    std::string file;
    ASSERT_TRUE(ReadWholeFile(ini, 1 << 16, file));
    EXPECT_NE(file.find("FindWhat=/data/caf\xc3\xa9/"), std::string::npos) << file;
}

}  // namespace quillet
