// The file-fact functions of scripts over files the test makes: sizes, dates, photo and
// audio tags, damaged files, no file at all, and wrong calls.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <ctime>
#include <string>

#include "MediaFixtures.h"
#include "meta/CFileFacts.h"
#include "meta/FileFactFunctions.h"
#include "meta/PhotoTags.h"
#include "script/ScriptTestRun.h"
#include "support/CompiledLocale.h"
#include "support/FileTimes.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using testing::CScriptHost;

/// 2020-01-02 03:04:05 UTC.
constexpr std::time_t MODIFIED = 1577934245;

void SetModified(const std::string& path, std::time_t when) {
    ASSERT_TRUE(test::SetModifiedTime(path, when)) << path;
}

using test::ScopedTimeZone;

class FileFactFunctionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pFolder = new test::TempFolder();
        const test::TempFolder& f = *s_pFolder;
        test::WriteJpeg(f / "photo.jpg", {{"Exif.Photo.DateTimeOriginal", "2021:06:05 14:03:09"},
                                          {"Exif.Photo.DateTimeDigitized", "2021:06:06 10:00:00"},
                                          {"Exif.Image.DateTime", "2022:01:01 00:00:00"},
                                          {"Exif.Image.Model", "Cam X"},
                                          {"Iptc.Application2.City", "Lisbon"},
                                          {"Xmp.dc.title", "Beach at noon"}});
        test::WriteJpeg(f / "digitized.jpg", {{"Exif.Photo.DateTimeDigitized", "2019:12:31 23:59:58"},
                                              {"Exif.Image.DateTime", "2022:01:01 00:00:00"}});
        test::WriteJpeg(f / "edited.jpg", {{"Exif.Image.DateTime", "2018:02:03 04:05:06"}});
        test::WriteJpeg(f / "bare.jpg", {});
        test::WriteJpeg(f / "baddate.jpg", {{"Exif.Photo.DateTimeOriginal", "not a date"}});
        test::AudioFixtureTags song;
        song.strArtist = "Mötley Crüe";
        song.strTitle = "Home Sweet Home";
        song.strAlbum = "Theatre";
        song.strGenre = "Rock";
        song.strComment = "live";
        song.nTrack = 3;
        song.nYear = 1985;
        test::WriteMp3(f / "song.mp3", song);
        test::AudioFixtureTags tune;
        tune.strArtist = "Ogg Band";
        tune.strTitle = "Vorbis Tune";
        tune.nTrack = 12;
        test::WriteOggVorbis(f / "tune.ogg", tune);
        f.WriteFile("sized.bin", std::string(1234, 'x'));
        f.WriteFile("empty.txt", "");
        // Damaged files: the right magic bytes, then rubbish.
        f.WriteFile("damaged.jpg", std::string("\xFF\xD8\xFF\xE1\x10\x00" "Exif\0\0MM\0*", 16) +
                                       std::string(40, '\x7F'));
        f.WriteFile("damaged.mp3", std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + "rubbish");
        f.WriteFile("damaged.ogg", std::string("OggS\0\x02", 6) + std::string(30, '\xEE'));
    }
    static void TearDownTestSuite() {
        delete s_pFolder;
        s_pFolder = nullptr;
    }

    FileFactFunctionsTest() { RegisterFileFactFunctions(m_Host.m_basic, m_Facts); }

    /// The value of expression for the file name (a name in the fixture folder, or "" for
    /// none), or "error: <message>".
    std::string EvalFor(const std::string& file, const std::string& expression) {
        m_Facts.SetFile(file.empty() ? std::string() : *s_pFolder / file);
        return m_Host.Eval(expression);
    }

    static test::TempFolder* s_pFolder;
    CScriptHost m_Host;
    CFileFacts m_Facts;
};

test::TempFolder* FileFactFunctionsTest::s_pFolder = nullptr;

TEST_F(FileFactFunctionsTest, EachFunctionReadsTheFileItIsAbout) {
    SetModified(*s_pFolder / "sized.bin", MODIFIED);
    ScopedTimeZone utc("UTC0");
    struct Case {
        const char* file;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"sized.bin", "FileSize()", "S:1234"},
        {"empty.txt", "FileSize()", "S:0"},
        {"sized.bin", "Val(FileSize()) + 1", "I:1235"},
        {"sized.bin", "FileDate(\"%Y-%m-%d %H:%M:%S\")", "S:2020-01-02 03:04:05"},
        {"sized.bin", "FileDate(\"%A %j\")", "S:Thursday 002"},
        {"sized.bin", "FileDate(\"\")", "S:"},
        {"photo.jpg", "PhotoDate(\"%Y-%m-%d_%H%M%S\")", "S:2021-06-05_140309"},
        {"digitized.jpg", "PhotoDate(\"%Y%m%d %H:%M:%S %a\")", "S:20191231 23:59:58 Tue"},
        {"edited.jpg", "PhotoDate(\"%Y-%m-%d\")", "S:2018-02-03"},
        {"bare.jpg", "PhotoDate(\"%Y\")", "S:"},
        {"baddate.jpg", "PhotoDate(\"%Y\")", "S:"},
        {"song.mp3", "PhotoDate(\"%Y\")", "S:"},
        {"photo.jpg", "PhotoTag(\"Exif.Image.Model\")", "S:Cam X"},
        {"photo.jpg", "PhotoTag(\"Iptc.Application2.City\")", "S:Lisbon"},
        {"photo.jpg", "PhotoTag(\"Xmp.dc.title\")", "S:Beach at noon"},
        {"photo.jpg", "PhotoTag(\"Exif.Image.Artist\")", "S:"},
        {"photo.jpg", "PhotoTag(\"Exif.NoSuchGroup.Model\")", "S:"},
        {"photo.jpg", "PhotoTag(\"Model\")", "S:"},
        {"song.mp3", "AudioTag(\"artist\") + \" - \" + AudioTag(\"title\")", "S:Mötley Crüe - Home Sweet Home"},
        {"song.mp3", "AudioTag(\"album\")", "S:Theatre"},
        {"song.mp3", "AudioTag(\"track\")", "S:3"},
        {"song.mp3", "AudioTag(\"year\")", "S:1985"},
        {"song.mp3", "AudioTag(\"genre\")", "S:Rock"},
        {"song.mp3", "AudioTag(\"comment\")", "S:live"},
        {"song.mp3", "AudioTag(\"TITLE\")", "S:Home Sweet Home"},
        {"song.mp3", "AudioTag(\"composer\")", "S:"},
        {"tune.ogg", "AudioTag(\"artist\") + \"/\" + AudioTag(\"title\")", "S:Ogg Band/Vorbis Tune"},
        {"tune.ogg", "AudioTag(\"track\")", "S:12"},
        {"tune.ogg", "AudioTag(\"year\")", "S:"},
        {"photo.jpg", "AudioTag(\"artist\")", "S:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvalFor(c.file, c.expression), c.expected) << c.file << ": " << c.expression;
}

TEST_F(FileFactFunctionsTest, FileDateIsInLocalTime) {
    SetModified(*s_pFolder / "sized.bin", MODIFIED);
    {
        // A POSIX zone rule needs no time-zone database: nine hours east of UTC.
        ScopedTimeZone tokyo("JST-9");
        EXPECT_EQ(EvalFor("sized.bin", "FileDate(\"%Y-%m-%d %H:%M\")"), "S:2020-01-02 12:04");
    }
    {
        ScopedTimeZone west("XST8");
        EXPECT_EQ(EvalFor("sized.bin", "FileDate(\"%Y-%m-%d %H:%M\")"), "S:2020-01-01 19:04");
    }
    // The camera's clock is taken as it stands, in any zone.
    ScopedTimeZone tokyo("JST-9");
    EXPECT_EQ(EvalFor("photo.jpg", "PhotoDate(\"%H%M\")"), "S:1403");
}

// In Turkish the capital of "i" is "İ", so the C library's case-blind comparison does not
// take "TITLE" for "title"; the window, whose toolkit takes the user's locale, must still.
TEST_F(FileFactFunctionsTest, TagNamesIgnoreCaseInEveryLocale) {
    test::CompiledLocale locale("tr_TR", "UTF-8");
    if (!locale.Made()) GTEST_SKIP() << "localedef could not make " << locale.Name();
    ASSERT_TRUE(locale.Use(LC_CTYPE));
    ASSERT_NE(std::tolower('I'), 'i');  // the locale that shows the fault
    for (const char* name : {"TITLE", "Title", "tItLe"}) {
        const std::string call = std::string("AudioTag(\"") + name + "\")";
        EXPECT_EQ(EvalFor("song.mp3", call), "S:Home Sweet Home") << name;
    }
    EXPECT_EQ(EvalFor("song.mp3", "AudioTag(\"ARTIST\")"), "S:M\xC3\xB6tley Cr\xC3\xBC" "e");
    EXPECT_EQ(EvalFor("song.mp3", "AudioTag(\"T\xC4\xB0TLE\")"), "S:") << "a dotted capital I";
}

TEST_F(FileFactFunctionsTest, DamagedMissingAndAbsentFilesGiveEmptyTexts) {
    for (const char* file : {"damaged.jpg", "damaged.mp3", "damaged.ogg", "missing.jpg", ""}) {
        EXPECT_EQ(EvalFor(file, "PhotoDate(\"%Y\")"), "S:") << file;
        EXPECT_EQ(EvalFor(file, "PhotoTag(\"Exif.Image.Model\")"), "S:") << file;
        EXPECT_EQ(EvalFor(file, "AudioTag(\"artist\")"), "S:") << file;
    }
    EXPECT_EQ(EvalFor("missing.jpg", "FileSize()"), "S:");
    EXPECT_EQ(EvalFor("missing.jpg", "FileDate(\"%Y\")"), "S:");
    EXPECT_EQ(EvalFor("", "FileSize()"), "S:");
    EXPECT_EQ(EvalFor("", "FileDate(\"%Y\")"), "S:");
}

TEST_F(FileFactFunctionsTest, AWrongArgumentIsAScriptErrorOnTheLineOfTheCall) {
    m_Facts.SetFile(*s_pFolder / "photo.jpg");
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"a = 1\nx = PhotoTag(5)", "(PhotoTag) The key must be a string"},
        {"a = 1\nx = FileDate(2.5)", "(FileDate) The format must be a string"},
        {"a = 1\nx = PhotoDate(1)", "(PhotoDate) The format must be a string"},
        {"a = 1\nx = AudioTag(0)", "(AudioTag) The tag name must be a string"},
    };
    for (const Case& c : cases) {
        m_Host.m_basic.Reset();
        std::vector<std::string> lines = m_Host.Run(c.script);
        ASSERT_FALSE(lines.empty()) << c.script;
        EXPECT_EQ(CScriptHost::Error(lines), std::string("error: ") + c.message) << c.script;
        EXPECT_EQ(m_Host.m_basic.ErrorLine(), 2) << c.script;
    }
    // A wrong count is caught by the interpreter's own argument check.
    m_Host.m_basic.Reset();
    EXPECT_NE(m_Host.m_basic.ErrorLine(), 1);
    m_Host.Run("x = FileDate()");
    EXPECT_EQ(m_Host.m_basic.ErrorLine(), 1);
    m_Host.m_basic.Reset();
    m_Host.Run("x = PhotoTag(\"a\", \"b\")");
    EXPECT_EQ(m_Host.m_basic.ErrorLine(), 1);
}

TEST_F(FileFactFunctionsTest, WhatWasReadIsKeptUntilTheNextFile) {
    test::TempFolder own;
    own.WriteFile("a.bin", "12345");
    test::WriteJpeg(own / "p.jpg", {{"Exif.Image.Model", "First"}});
    CFileFacts facts;
    facts.SetFile(own / "a.bin");
    ASSERT_EQ(facts.Size(), 5u);
    own.WriteFile("a.bin", "1234567890");
    EXPECT_EQ(facts.Size(), 5u) << "asked again for the same file: not read again";
    facts.SetFile(own / "p.jpg");
    EXPECT_EQ(facts.Photo().Value("Exif.Image.Model"), "First");
    test::WriteJpeg(own / "p.jpg", {{"Exif.Image.Model", "Second"}});
    EXPECT_EQ(facts.Photo().Value("Exif.Image.Model"), "First");
    facts.SetFile(own / "a.bin");
    EXPECT_EQ(facts.Size(), 10u) << "another file in between: read anew";
    EXPECT_EQ(facts.Photo().Value("Exif.Image.Model"), "") << "no tags of the photo before";
    facts.SetFile(own / "p.jpg");
    EXPECT_EQ(facts.Photo().Value("Exif.Image.Model"), "Second");
}

// The window's toolkit switches the C library to the user's locale; a date in a name must not
// change with it, or the command line's preview and the window would rename differently.
TEST(FormatTime, WritesNamesOfDaysAndMonthsInEnglishInEveryLocale) {
    test::CompiledLocale locale("de_DE", "UTF-8");
    if (!locale.Made()) GTEST_SKIP() << "localedef could not make " << locale.Name();
    ASSERT_TRUE(locale.Use(LC_TIME));
    std::tm time{};
    ASSERT_TRUE(ParseExifTime("2021:12:05 14:03:09", time));
    char buf[64];
    ASSERT_GT(std::strftime(buf, sizeof buf, "%a %B", &time), 0u);
    ASSERT_STREQ(buf, "So Dezember");  // the locale that shows the fault
    EXPECT_EQ(FormatTime(time, "%a %b %B %p %c"), "Sun Dec December PM Sun Dec  5 14:03:09 2021");
}

TEST(ExifTime, ParsesTheCamerasFormOnly) {
    std::tm time{};
    EXPECT_TRUE(ParseExifTime("2021:06:05 14:03:09", time));
    EXPECT_EQ(FormatTime(time, "%Y-%m-%d %H:%M:%S %a"), "2021-06-05 14:03:09 Sat");
    EXPECT_TRUE(ParseExifTime("2021:06:05", time));
    EXPECT_EQ(FormatTime(time, "%d.%m.%Y %H%M"), "05.06.2021 0000");
    for (const char* bad : {"", "2021-06-05 14:03:09", "0000:00:00 00:00:00", "2021:13:01 00:00:00",
                            "2021:06:05 25:00:00", "    :  :     :  :  "})
        EXPECT_FALSE(ParseExifTime(bad, time)) << bad;
}

}  // namespace
}  // namespace quillet
