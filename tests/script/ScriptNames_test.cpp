// The texts the name editor hands to the script dialog, and the library of saved scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/Blanks.h"
#include "platform/CPosixFileSystem.h"
#include "script/CScriptRunner.h"
#include "script/ScriptNames.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using namespace std::string_literals;

TEST(ScriptNamesText, LinesTrimmedJoinedWithCrLfAndTheEndTrimmed) {
    struct Case {
        std::vector<std::string> lines;
        std::string names;
    } cases[] = {
        {{}, ""},
        {{"a.txt"}, "a.txt"},
        {{"  a.txt\t", "b .jpg ", "\vc\f"}, "a.txt\r\nb .jpg\r\nc"},
        // An empty line inside stays a line; empty lines at the end go with the white space.
        {{"a", "", "b", "", "  "}, "a\r\n\r\nb"},
        {{"", "a"}, "\r\na"},
        {{"", " "}, ""},
        // Only ASCII blanks are white space; other bytes of a name stay.
        {{"\xc2\xa0x\xc2\xa0"}, "\xc2\xa0x\xc2\xa0"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildNamesText(c.lines), c.names);
}

TEST(ScriptNamesText, LinesReadInPlaceAreTheLinesOfTheNamesText) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"a.txt"}, {"  a.txt\t", "b .jpg ", "\vc\f"}, {"a", "", "b", "", "  "},
        {"", "a"}, {"", " "}, {" a\rb ", "c\nd", "\r"},
    };
    for (const auto& lines : cases) {
        const NameLineAt lineAt = [&](size_t i) { return std::string_view(lines[i]); };
        const std::vector<std::string> expected =
            CScriptRunner::SplitLines(BuildNamesText(lines.size(), lineAt));
        ASSERT_EQ(NamesTextLineCount(lines.size(), lineAt), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(TrimBlanks(lines[i]), expected[i]) << i;
    }
}

TEST(ScriptNamesText, TestInputIsTheFirstSevenLines) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i) lines.push_back(" n" + std::to_string(i) + " ");
    EXPECT_EQ(BuildTestInput(lines), "n1\r\nn2\r\nn3\r\nn4\r\nn5\r\nn6\r\nn7");
    EXPECT_EQ(BuildTestInput({"a", "b"}), "a\r\nb");
    // The seventh line empty: the trailing white space of the whole goes.
    EXPECT_EQ(BuildTestInput({"1", "2", "3", "4", "5", "6", "", "8"}),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6");
}

TEST(ScriptNamesText, NamesTheScriptLeftAsTheyCameGetTheirBlanksBack) {
    struct Case {
        std::vector<std::string> lines;
        std::string result;
        std::string restored;
    } cases[] = {
        // Unchanged by the script: the untrimmed name again, so the line stays unchanged.
        {{" a.txt", "b.txt\t", "c"}, "a.txt\r\nb.txt\r\nc", " a.txt\r\nb.txt\t\r\nc"},
        // Changed: the script's result, trimmed.
        {{" a.txt", "b.txt\t"}, "A.txt\r\nb.TXT", "A.txt\r\nb.TXT"},
        // A name of blanks only went in as an empty line.
        {{"   ", "x"}, "\r\nx", "   \r\nx"},
        // A stopped run gave fewer lines; the extra line of a result stays as it is.
        {{" a", " b"}, "a", " a"},
        {{" a"}, "a\r\n b", " a\r\n b"},
        // A NUL byte is kept, and a name with a CR would become two lines: left trimmed.
        {{" a"}, "a\0z"s, "a\0z"s},
        {{"\ra\r", " b"}, "a\r\nb", "a\r\n b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RestoreUntouchedNames(c.lines, c.result), c.restored) << c.restored;
        const NameLineAt lineAt = [&](size_t i) { return std::string_view(c.lines[i]); };
        EXPECT_EQ(RestoreUntouchedNames(c.lines.size(), lineAt, c.result), c.restored);
    }
}

TEST(ScriptNamesText, DefaultScriptAndName) {
    EXPECT_EQ(std::string(SCRIPT_DEFAULT_TEXT),
              "/*This is a Basic-like tiny interpreter\r\n"
              "it runs this script for every file name in the folder\r\n"
              "You can access the file name using FileName variable\r\n"
              "and the extension using FileExt variable\r\n"
              "*/");
    EXPECT_EQ(std::string(SCRIPT_NEW_NAME), "New Script");
}

TEST(ScriptLibraryNames, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"Rename photos", true}, {"", true},      {"..x", true},     {"a.b", true},
        {"back\\slash", true},   {".", false},    {"..", false},     {"../evil", false},
        {"a/b", false},          {"/etc/x", false}, {"nul\0x"s, false}, {"\0"s, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidScriptName(c.name), c.valid) << c.name;
}

TEST(ScriptLibraryNames, SortedByLowerCasedBytesAndStable) {
    std::vector<std::string> names = {"b.txt", "_x.txt", "A.txt", "10.txt", "a.txt",
                                      "2.txt", "Zeta.txt", "\xc3\x84.txt", "\xc3\xa4.txt"};
    SortScriptNames(names);
    // Digits before "_" before letters; "A" and "a" compare equal and keep their order; the
    // lower-cased UTF-8 letters come after ASCII.
    EXPECT_EQ(names, (std::vector<std::string>{"10.txt", "2.txt", "_x.txt", "A.txt", "a.txt",
                                               "b.txt", "Zeta.txt", "\xc3\x84.txt",
                                               "\xc3\xa4.txt"}));
}

TEST(ScriptLibraryNames, ListsOnlyTxtFilesThatAreNoFolders) {
    test::TempFolder folder;
    folder.WriteFile("b.txt", "x");
    folder.WriteFile("A.txt");
    folder.WriteFile(".txt");
    folder.WriteFile("notes.md");
    folder.WriteFile("upper.TXT");
    folder.WriteFile("txt");
    folder.MakeFolder("folder.txt");
    CPosixFileSystem fs;
    EXPECT_EQ(ListScriptFiles(fs, folder.Path()),
              (std::vector<std::string>{".txt", "A.txt", "b.txt"}));
    EXPECT_TRUE(ListScriptFiles(fs, folder / "missing/").empty());
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_bHad = old != nullptr;
        if (m_bHad) m_old = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_bHad) ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_bHad = false;
};

TEST(ScriptLibraryFolder, PortableScriptsBesideTheProgramComeFirst) {
    test::TempFolder root;
    root.MakeFolder("bin/Scripts");
    ScopedEnv xdg("XDG_DATA_HOME", (root / "data").c_str());
    EXPECT_EQ(DefaultScriptFolder(root / "bin/quillet"), root / "bin/Scripts/");
    EXPECT_FALSE(root.Exists("data/Ashgrove"));
}

TEST(ScriptLibraryFolder, OtherwiseThePerUserFolderIsCreated) {
    test::TempFolder root;
    root.MakeFolder("bin");
    root.WriteFile("bin2/Scripts");  // a file named Scripts is no script folder
    {
        ScopedEnv xdg("XDG_DATA_HOME", (root / "data").c_str());
        EXPECT_EQ(DefaultScriptFolder(root / "bin/quillet"),
                  root / "data/Ashgrove/Quillet/Scripts/");
        EXPECT_TRUE(root.Exists("data/Ashgrove/Quillet/Scripts"));
        EXPECT_EQ(DefaultScriptFolder(root / "bin2/quillet"),
                  root / "data/Ashgrove/Quillet/Scripts/");
    }
    {
        // A relative XDG_DATA_HOME is ignored: ~/.local/share is used.
        ScopedEnv home("HOME", (root / "home").c_str());
        ScopedEnv xdg("XDG_DATA_HOME", "relative");
        EXPECT_EQ(DefaultScriptFolder(root / "bin/quillet"),
                  root / "home/.local/share/Ashgrove/Quillet/Scripts/");
        EXPECT_TRUE(root.Exists("home/.local/share/Ashgrove/Quillet/Scripts"));
    }
    {
        ScopedEnv home("HOME", (root / "home2").c_str());
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(UserScriptFolder(), root / "home2/.local/share/Ashgrove/Quillet/Scripts/");
    }
    {
        // Without HOME the password database's home, as the shell extension takes.
        ScopedEnv home("HOME", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        const passwd* pw = ::getpwuid(::getuid());
        ASSERT_NE(pw, nullptr);
        const std::string dir = pw->pw_dir;
        EXPECT_EQ(UserScriptFolder(),
                  (dir == "/" ? "" : dir) + "/.local/share/Ashgrove/Quillet/Scripts/");
    }
}

}  // namespace
}  // namespace quillet
