// .mkr files on a real folder: the exact bytes, round trips, short files and file errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "nameview/CMacroFile.h"

namespace quillet {
namespace {

const std::vector<MacroEvent> THREE = {
    {WM_KEYDOWN, 0x41, 0x001E0001, 0, 32768},
    {WM_CHAR, 0x41, 0x001E0001, 0, 32768},
    {WM_KEYUP, 0x41, 0xC01E0001, 32768, 0},
};

std::string Word(uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

class MacroFileTest : public ::testing::Test {
protected:
    test::TempFolder m_Folder;
};

TEST_F(MacroFileTest, SavedFileHoldsCountAndRecordsLittleEndian) {
    ASSERT_TRUE(CMacroFile::Save(m_Folder / "m.mkr", THREE));
    const std::string bytes = m_Folder.ReadFile("m.mkr");
    ASSERT_EQ(bytes.size(), 76u);
    std::string expected = Word(3);
    for (const MacroEvent& e : THREE)
        expected += Word(e.message) + Word(e.wParam) + Word(e.lParam) + Word(e.ctrl) +
                    Word(e.shift) + Word(0);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(CMacroFile::Encode(THREE), expected);

    std::vector<MacroEvent> read = {{1, 2, 3, 4, 5}};
    const MacroFileResult result = CMacroFile::Load(m_Folder / "m.mkr", read);
    EXPECT_TRUE(result);
    EXPECT_EQ(result.nAnnounced, 3u);
    EXPECT_EQ(read, THREE);
}

TEST_F(MacroFileTest, RoundTripOfManyEventsAcrossTheBufferSize) {
    std::vector<MacroEvent> events;
    for (uint32_t k = 0; k < 1000; ++k)
        events.push_back({256 + k % 9, k, 0xFFFFFFFFu - k, k % 2 ? 32768u : 0, 0});
    ASSERT_TRUE(CMacroFile::Save(m_Folder / "big.mkr", events));
    EXPECT_EQ(m_Folder.ReadFile("big.mkr").size(), 4 + 24 * 1000u);
    std::vector<MacroEvent> read;
    ASSERT_TRUE(CMacroFile::Load(m_Folder / "big.mkr", read));
    EXPECT_EQ(read, events);

    // Saving over a longer file truncates it; an empty macro is a 4-byte file.
    ASSERT_TRUE(CMacroFile::Save(m_Folder / "big.mkr", {}));
    EXPECT_EQ(m_Folder.ReadFile("big.mkr"), Word(0));
    ASSERT_TRUE(CMacroFile::Load(m_Folder / "big.mkr", read));
    EXPECT_TRUE(read.empty());
}

TEST_F(MacroFileTest, ReservedWordIsSkippedAndBytesAfterTheEventsIgnored) {
    std::string bytes = Word(1) + Word(WM_CHAR) + Word('x') + Word(1) + Word(0) + Word(0) +
                        Word(0xDEADBEEF) + "trailing";
    m_Folder.WriteFile("odd.mkr", bytes);
    std::vector<MacroEvent> read;
    ASSERT_TRUE(CMacroFile::Load(m_Folder / "odd.mkr", read));
    EXPECT_EQ(read, (std::vector<MacroEvent>{{WM_CHAR, 'x', 1, 0, 0}}));
}

TEST_F(MacroFileTest, FileEndingEarlyKeepsTheEventsReadAndSaysSo) {
    // Three events announced; two and a half present.
    std::string bytes = CMacroFile::Encode(THREE);
    bytes.resize(4 + 24 * 2 + 10);
    m_Folder.WriteFile("cut.mkr", bytes);
    std::vector<MacroEvent> read;
    const std::string path = m_Folder / "cut.mkr";
    const MacroFileResult result = CMacroFile::Load(path, read);
    EXPECT_EQ(result.status, MacroFileStatus::CutShort);
    EXPECT_EQ(result.strMessage,
              path + ": the file is cut short; it announces 3 macro events and holds 2.");
    EXPECT_EQ(read, (std::vector<MacroEvent>{THREE[0], THREE[1]}));

    // Shorter than the count itself: it announces nothing, and the message says what it lacks.
    for (const std::string& bytes : {std::string(), std::string("\x01\x00", 2)}) {
        m_Folder.WriteFile("tiny.mkr", bytes);
        const MacroFileResult tiny = CMacroFile::Load(m_Folder / "tiny.mkr", read);
        EXPECT_EQ(tiny.status, MacroFileStatus::CutShort);
        EXPECT_EQ(tiny.strMessage, m_Folder / "tiny.mkr" +
                                       ": the file is cut short; it ends before its count of "
                                       "macro events.");
        EXPECT_TRUE(read.empty());
    }
}

TEST_F(MacroFileTest, HugeCountIsNeverAllocated) {
    std::string bytes = CMacroFile::Encode({THREE[0]});
    bytes.replace(0, 4, Word(0xFFFFFFFFu));
    m_Folder.WriteFile("huge.mkr", bytes);
    std::vector<MacroEvent> read;
    const MacroFileResult result = CMacroFile::Load(m_Folder / "huge.mkr", read);
    EXPECT_EQ(result.status, MacroFileStatus::CutShort);
    EXPECT_EQ(result.nAnnounced, 0xFFFFFFFFu);
    EXPECT_EQ(read, (std::vector<MacroEvent>{THREE[0]}));
    EXPECT_LT(read.capacity(), 100u);

    const MacroFileResult decoded = CMacroFile::Decode(bytes.data(), bytes.size(), read);
    EXPECT_EQ(decoded.status, MacroFileStatus::CutShort);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_LT(read.capacity(), 100u);
}

TEST_F(MacroFileTest, AFailedSaveKeepsTheMacroItWasToOverwrite) {
    ASSERT_TRUE(CMacroFile::Save(m_Folder / "m.mkr", THREE));
    const std::string old = m_Folder.ReadFile("m.mkr");
    const std::vector<MacroEvent> many(1000, THREE[1]);
    MacroFileResult result;
    {
        test::ScopedFileSizeLimit limit(100);  // the write fails half way, as on a full disk
        ASSERT_TRUE(limit.IsSet());
        result = CMacroFile::Save(m_Folder / "m.mkr", many);
    }
    EXPECT_EQ(result.status, MacroFileStatus::IoFailed);
    EXPECT_EQ(result.strMessage, m_Folder / "m.mkr" + ": File too large");
    EXPECT_EQ(m_Folder.ReadFile("m.mkr"), old);
    EXPECT_EQ(m_Folder.EntryCount(), 1u) << "no temporary file is left behind";
}

TEST_F(MacroFileTest, FileErrorsNameTheFileAndTheCause) {
    std::vector<MacroEvent> read = THREE;
    const std::string missing = m_Folder / "missing.mkr";
    MacroFileResult result = CMacroFile::Load(missing, read);
    EXPECT_EQ(result.status, MacroFileStatus::OpenFailed);
    EXPECT_EQ(result.strMessage, missing + ": No such file or directory");
    EXPECT_EQ(read, THREE);  // nothing was opened, nothing replaced

    result = CMacroFile::Save(m_Folder / "no/such/folder.mkr", THREE);
    EXPECT_EQ(result.status, MacroFileStatus::OpenFailed);
    EXPECT_EQ(result.nError, ENOENT);

    m_Folder.MakeFolder("dir.mkr");
    result = CMacroFile::Load(m_Folder / "dir.mkr", read);
    EXPECT_EQ(result.status, MacroFileStatus::IoFailed);
    EXPECT_EQ(result.strMessage, m_Folder / "dir.mkr" + ": Is a directory");
    EXPECT_TRUE(read.empty());

    struct stat st {};
    if (::stat("/dev/full", &st) == 0) {
        result = CMacroFile::Save("/dev/full", THREE);
        EXPECT_EQ(result.status, MacroFileStatus::IoFailed);
        EXPECT_EQ(result.strMessage, "/dev/full: No space left on device");
    }
}

}  // namespace
}  // namespace quillet
