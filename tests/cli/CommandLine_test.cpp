// The command-line mode end to end: names files, folders, preview, apply, errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/CCommandLine.h"
#include "support/CommandLineRun.h"
#include "support/FileTimes.h"
#include "support/RefusingOutput.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::Outcome;
using test::RunCli;

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        photos.WriteFile("b.TXT", "b");
        photos.WriteFile("A.txt", "a");
        photos.WriteFile("a.doc", "doc");
        photos.MakeFolder("sub");
    }
    std::string Script(const std::string& text) {
        scripts.WriteFile("s.txt", text);
        return scripts / "s.txt";
    }
    test::TempFolder photos;
    test::TempFolder scripts;
};

TEST_F(CommandLineTest, NamesFileFromStandardInputWithBothLineEnds) {
    Outcome o = RunCli({"--script", Script("FileName = UCase(FileName)"), "--names", "-"},
                    "one.txt\r\ntwo\nthree.\n");
    EXPECT_EQ(o.nStatus, CLI_OK);
    EXPECT_EQ(o.strOut, "ONE.txt\nTWO\nTHREE.\n");
    EXPECT_NE(o.strErr.find(">Script Test START\n>FileCount=3\n>Processing File1: one.txt\n"),
              std::string::npos)
        << o.strErr;
    EXPECT_EQ(o.strErr.find('\x03'), std::string::npos);
}

TEST_F(CommandLineTest, AScriptFileMarkedAsUtf8StartsWithItsFirstWord) {
    const std::string script = Script("\xEF\xBB\xBF" "FileName = UCase(FileName)");
    EXPECT_EQ(RunCli({"--script", script, "--names", "-"}, "one.txt\n").strOut, "ONE.txt\n");
    EXPECT_EQ(RunCli({"--script", script, photos.Path()}).strOut, "a.doc\tA.doc\n" "b.TXT\tB.TXT\n");
}

TEST_F(CommandLineTest, ScriptErrorInANamesRunExitsOne) {
    Outcome o = RunCli({"--script", Script("x = 1 / 0"), "--names", "-"}, "a\n");
    EXPECT_EQ(o.nStatus, CLI_SCRIPT_ERROR);
    EXPECT_EQ(o.strOut, "a\n");
    EXPECT_NE(o.strErr.find(">Error on line:1 Divizion by zero"), std::string::npos) << o.strErr;
}

TEST_F(CommandLineTest, PreviewListsChangesAndRenamesNothing) {
    Outcome o = RunCli({"--script", Script("FileExt = LCase(FileExt)"), "--quiet", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(o.strOut, "b.TXT\tb.txt\n");
    EXPECT_EQ(o.strErr, "");
    EXPECT_TRUE(photos.Exists("b.TXT"));
    EXPECT_FALSE(photos.Exists("b.txt"));
}

TEST_F(CommandLineTest, ApplyRenamesAsApplyChangesDoes) {
    Outcome o = RunCli({"--script", Script("FileName = \"n\" + Format(FileNumber, 2)"), "--apply",
                     "--quiet", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    // Sorted by name: a.doc, A.txt, b.TXT.
    EXPECT_EQ(photos.ReadFile("n01.doc"), "doc");
    EXPECT_EQ(photos.ReadFile("n02.txt"), "a");
    EXPECT_EQ(photos.ReadFile("n03.TXT"), "b");
    EXPECT_TRUE(photos.Exists("sub"));
}

TEST_F(CommandLineTest, SortAsOnDiskIsAccepted) {
    Outcome o = RunCli({"--script", Script("a = 1"), "--sort", "disk", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(o.strOut, "");
}

TEST_F(CommandLineTest, EverySortOrderNumbersTheFilesItsWay) {
    test::TempFolder folder;
    // Name, natural, date and size orders all differ.
    const struct {
        const char* name;
        size_t size;
        std::time_t modified;
    } files[] = {{"p10", 1, 300}, {"p9", 3, 100}, {"P1", 2, 200}};
    for (const auto& f : files) {
        folder.WriteFile(f.name, std::string(f.size, 'x'));
        ASSERT_TRUE(test::SetModifiedTime(folder / f.name, f.modified));
    }
    const std::string script = Script("FileName = FileName + \"_\" + Str(FileNumber)");
    const struct {
        const char* order;
        const char* preview;
    } cases[] = {
        {"name", "P1\tP1_1\np10\tp10_2\np9\tp9_3\n"},
        {"natural", "P1\tP1_1\np9\tp9_2\np10\tp10_3\n"},
        {"date", "p9\tp9_1\nP1\tP1_2\np10\tp10_3\n"},
        {"size", "p10\tp10_1\nP1\tP1_2\np9\tp9_3\n"},
    };
    for (const auto& c : cases) {
        Outcome o = RunCli({"--script", script, "--sort", c.order, "--quiet", folder.Path()});
        EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
        EXPECT_EQ(o.strOut, c.preview) << c.order;
    }
}

TEST_F(CommandLineTest, FileFactsReadTheFolderFilesAndNoFileOfANamesList) {
    test::TempFolder folder;
    folder.WriteFile("a.txt", "12345");
    ASSERT_TRUE(test::SetModifiedTime(folder / "a.txt", 1577934245));  // 2020-01-02
    const std::string script = Script("FileName = FileSize() + \"-\" + FileDate(\"%Y\")");
    Outcome o = RunCli({"--script", script, "--quiet", folder.Path()});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(o.strOut, "a.txt\t5-2020.txt\n");
    // A names list stands for no files, even when a line is a file's path.
    o = RunCli({"--script", script, "--quiet", "--names", "-"}, folder / "a.txt" + "\n");
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(o.strOut, "-.txt\n");
}

TEST_F(CommandLineTest, RefusedRenameIsAMessageAndExitThree) {
    // Every file gets the same new name: the second and third are refused.
    Outcome o = RunCli({"--script", Script("FileName = \"same\"\r\nFileExt = \"x\""), "--apply",
                     "--quiet", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_MESSAGES);
    EXPECT_NE(o.strErr.find(photos / "same.x" + "\nfile already exist!\n"), std::string::npos)
        << o.strErr;
    EXPECT_TRUE(photos.Exists("same.x"));
    int files = int(photos.Exists("a.doc")) + int(photos.Exists("A.txt")) +
                int(photos.Exists("b.TXT"));
    EXPECT_EQ(files, 2);
}

TEST_F(CommandLineTest, AFailedMoveIsSaidWithItsReasonAndExitsThree) {
    Outcome o = RunCli({"--script", Script("FileName = \"nosub/\" + FileName"), "--apply",
                        "--quiet", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_MESSAGES);
    EXPECT_EQ(o.strErr, photos / "nosub/a.doc" + "\n" + std::strerror(ENOENT) + "\n" +
                            photos / "nosub/A.txt" + "\n" + std::strerror(ENOENT) + "\n" +
                            photos / "nosub/b.TXT" + "\n" + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(photos.Exists("a.doc"));
}

TEST_F(CommandLineTest, ANulInANewNameIsRefusedAndTheOtherNamesGoOn) {
    // Char(255) is the NUL byte. Cut at it, the second name would become "a2".
    Outcome o = RunCli({"--script",
                        Script("if FileNumber == 2 then\r\nFileName = \"a2\" + Char(255) + "
                               "\"zz\"\r\nelse\r\nFileName = FileName + \"2\"\r\nendif"),
                        "--apply", "--quiet", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_MESSAGES);
    EXPECT_EQ(o.strErr, photos / std::string("a2\0zz.txt", 9) + "\nThe new name holds a NUL byte\n");
    EXPECT_EQ(photos.ReadFile("a2.doc"), "doc");
    EXPECT_TRUE(photos.Exists("A.txt"));
    EXPECT_EQ(photos.ReadFile("b2.TXT"), "b");
}

TEST_F(CommandLineTest, NamesWithBlanksThatTheScriptLeftAreNotRenamed) {
    photos.WriteFile(" padded.txt", "p");
    photos.WriteFile("tab.txt\t", "t");
    Outcome o = RunCli({"--script", Script("FileExt = LCase(FileExt)"), "--apply", "--quiet",
                        photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(photos.ReadFile(" padded.txt"), "p");
    EXPECT_EQ(photos.ReadFile("tab.txt\t"), "t");
    EXPECT_EQ(photos.ReadFile("b.txt"), "b");
}

TEST_F(CommandLineTest, ScriptErrorInAFolderRunRenamesNothing) {
    Outcome o = RunCli({"--script", Script("FileName = \"x\"\r\nif FileNumber == 2 then\r\n"
                                        "y = 1 / 0\r\nendif"),
                     "--apply", photos.Path()});
    EXPECT_EQ(o.nStatus, CLI_SCRIPT_ERROR);
    EXPECT_NE(o.strErr.find(" Errors in Script! - nothing was done"), std::string::npos);
    EXPECT_TRUE(photos.Exists("a.doc"));
    EXPECT_TRUE(photos.Exists("A.txt"));
    EXPECT_TRUE(photos.Exists("b.TXT"));
}

TEST_F(CommandLineTest, QuietLeavesOutTheProgressButNotWhyTheScriptFailed) {
    const std::string script = Script("if FileNumber == 2 then\r\ny = 1 / 0\r\nendif");
    const struct {
        std::vector<std::string> args;
        std::string strErr;
    } cases[] = {
        {{"--script", script, "--quiet", "--names", "-"}, ">Error on line:2 Divizion by zero\n"},
        {{"--script", script, "--quiet", "--apply", photos.Path()},
         ">Error on line:2 Divizion by zero\n Errors in Script! - nothing was done\n"},
    };
    for (const auto& c : cases) {
        Outcome o = RunCli(c.args, "a\nb\n");
        EXPECT_EQ(o.nStatus, CLI_SCRIPT_ERROR) << c.args[3];
        EXPECT_EQ(o.strErr, c.strErr) << c.args[3];
    }
    EXPECT_TRUE(photos.Exists("A.txt"));
}

TEST_F(CommandLineTest, APrintMsgBoxIsWhatTheScriptPrintsNotAMessageOfTheRun) {
    // The box is answered OK; it says nothing about the renames, so it never makes exit 3,
    // and --quiet leaves it out as it leaves out print.
    const std::string script =
        Script("if FileNumber == 1 then\r\nprint msg \"hello \", FileName\r\nendif\r\n"
               "FileName = FileName + \"_\"");
    const std::string box = "hello a\n\nContinue Script?\n";
    const struct {
        std::vector<std::string> args;
        bool bShown;
    } cases[] = {
        {{"--script", script, "--names", "-"}, true},
        {{"--script", script, "--quiet", "--names", "-"}, false},
        {{"--script", script, photos.Path()}, true},
        {{"--script", script, "--quiet", photos.Path()}, false},
        {{"--script", script, "--quiet", "--apply", photos.Path()}, false},
    };
    for (const auto& c : cases) {
        Outcome o = RunCli(c.args, "a\nb\n");
        EXPECT_EQ(o.nStatus, CLI_OK) << c.args[2] << " " << c.args.back() << "\n" << o.strErr;
        EXPECT_EQ(o.strErr.find(box) != std::string::npos, c.bShown)
            << c.args[2] << " " << c.args.back() << "\n" << o.strErr;
    }
    EXPECT_TRUE(photos.Exists("a_.doc"));
    EXPECT_TRUE(photos.Exists("A_.txt"));
}

TEST_F(CommandLineTest, AListThatCannotBeWrittenIsAFailureUnlessItsReaderStopped) {
    const std::string script = Script("FileName = UCase(FileName)");
    const struct {
        int nError;
        std::vector<std::string> args;
        int nStatus;
        std::string strErr;
    } cases[] = {
        {ENOSPC, {"--script", script, "--quiet", "--names", "-"}, CLI_USAGE,
         "quillet: cannot write the list to standard output: No space left on device\n"},
        {ENOSPC, {"--script", script, "--quiet", photos.Path()}, CLI_USAGE,
         "quillet: cannot write the list to standard output: No space left on device\n"},
        {EIO, {"--script", script, "--quiet", "--order", "plan", photos.Path()}, CLI_USAGE,
         "quillet: cannot write the list to standard output: Input/output error\n"},
        // "| head": the reader chose to stop; the run ends as it would have.
        {EPIPE, {"--script", script, "--quiet", "--names", "-"}, CLI_OK, ""},
        {EPIPE, {"--script", script, "--quiet", photos.Path()}, CLI_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + std::strerror(c.nError));
        test::CRefusingOutput refusing(c.nError);
        std::ostream out(&refusing);
        std::istringstream in("a\nb\n");
        std::ostringstream err;
        EXPECT_EQ(RunCommandLine(c.args, in, out, err, nullptr), c.nStatus);
        EXPECT_EQ(err.str(), c.strErr);
    }
    EXPECT_TRUE(photos.Exists("A.txt")) << "a preview renames nothing";
}

TEST_F(CommandLineTest, ColourCodesAreRemovedAsTheOutputListReadsThem) {
    // The character after the code character always belongs to the code, even a letter.
    Outcome o = RunCli({"--script", Script("print Char(3), 'xab', Char(3), '1,yc'"), "--names",
                        "-"},
                       "a\n");
    EXPECT_EQ(o.nStatus, CLI_OK);
    EXPECT_NE(o.strErr.find(">Processing File1: a\nabc\n"), std::string::npos) << o.strErr;
}

TEST_F(CommandLineTest, PreviewSplitsTheResultIntoLinesAsApplyDoes) {
    // A carriage return in a new name starts another line of the editor: Apply refuses the
    // result, so the preview must not list renames.
    const std::string script = Script("FileName = FileName + Char(13) + \"x\"");
    Outcome preview = RunCli({"--script", script, "--quiet", photos.Path()});
    EXPECT_EQ(preview.nStatus, CLI_MESSAGES);
    EXPECT_EQ(preview.strOut, "");
    EXPECT_EQ(preview.strErr,
              "For some reason there are more lines than in original!\nAborting!\n");
    Outcome apply = RunCli({"--script", script, "--apply", "--quiet", photos.Path()});
    EXPECT_EQ(apply.nStatus, CLI_MESSAGES);
    EXPECT_EQ(apply.strErr, preview.strErr);
    EXPECT_TRUE(photos.Exists("a.doc"));
}

TEST_F(CommandLineTest, CtrlCActsAsTheStopButton) {
    const volatile std::sig_atomic_t stop = 1;
    Outcome names = RunCli({"--script", Script("FileName = \"x\""), "--names", "-"}, "a\nb\n",
                           &stop);
    EXPECT_EQ(names.nStatus, CLI_OK);
    EXPECT_EQ(names.strOut, "");
    EXPECT_NE(names.strErr.find(">FileCount=2\n>BREAK \n>Script Test END \n"),
              std::string::npos)
        << names.strErr;
    // Run Script over a folder then holds fewer lines than names, and Apply refuses it.
    Outcome folder = RunCli({"--script", Script("FileName = \"x\""), "--apply", "--quiet",
                             photos.Path()},
                            {}, &stop);
    EXPECT_EQ(folder.nStatus, CLI_MESSAGES);
    EXPECT_EQ(folder.strErr,
              "For some reason there are less lines than in original!\nAborting!\n");
    EXPECT_TRUE(photos.Exists("a.doc"));
}

TEST_F(CommandLineTest, UsageErrorsAndUnreadableFiles) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--names", "-"}, "--script FILE is missing"},
        {{"--script", "/nonexistent/s.txt", "--names", "-"},
         "cannot read the script file /nonexistent/s.txt: " + std::string(std::strerror(ENOENT))},
        {{"--script", "-", "--names", "/nonexistent/n.txt"},
         "cannot read the names file /nonexistent/n.txt: " + std::string(std::strerror(ENOENT))},
        {{"--script", "-", "/nonexistent/folder/"},
         "cannot read the folder /nonexistent/folder/: " + std::string(std::strerror(ENOENT))},
        {{"--script", "-", photos / "b.TXT"},
         "cannot read the folder " + photos / "b.TXT" + ": " + std::strerror(ENOTDIR)},
        // An unset "$DIR" must not mean the root: nothing is read, nothing renamed.
        {{"--script", "-", "--apply", ""}, "the FOLDER argument is empty"},
        {{"--script", "-", "--sort", "biggest", "x"}, "--sort"},
        {{"--script", "-", "--order", "best", "x"}, "--order takes \"list\" or \"plan\""},
        {{"--script", "-", "--order", "plan", "--names", "-"}, "--order work on a FOLDER"},
        // The default order said aloud is refused as the others are.
        {{"--script", "-", "--sort", "name", "--names", "-"}, "--sort and --order work on a FOLDER"},
        {{"--script", "-"}, "either --names FILE or a FOLDER"},
        // As without a script, an unknown option is followed by the usage.
        {{"--script", "-", "--bogus", "x"}, "unknown option --bogus\nUsage: quillet"},
        {{"--script", "-", "-q", "x"}, "unknown option -q\nUsage: quillet"},
        {{"--script", "-", "--help"}, "--help does not go with --script"},
        {{"--script", "-", "--screenshot", "s.png", "x"}, "--screenshot does not go with --script"},
        // A folder where a file belongs cannot be read either.
        {{"--script", scripts.Path(), "--names", "-"},
         scripts.Path() + ": " + std::strerror(EISDIR)},
        {{"--script", "-", "--names", scripts.Path()}, scripts.Path() + ": " + std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        Outcome o = RunCli(c.args, "a = 1");
        EXPECT_EQ(o.nStatus, CLI_USAGE) << c.message;
        EXPECT_NE(o.strErr.find(c.message), std::string::npos) << o.strErr;
        EXPECT_EQ(o.strOut, "") << c.message;
    }
}

TEST_F(CommandLineTest, InputsBeyondTheirLimitAreRefused) {
    // A script of exactly the limit is read; one byte more is refused, from a file, from
    // standard input, and from a device that never ends.
    const std::string comment = "/*" + std::string(CLI_SCRIPT_LIMIT - 4, 'x') + "*/";
    scripts.WriteFile("limit.txt", comment);
    Outcome o = RunCli({"--script", scripts / "limit.txt", "--names", "-"}, "a\n");
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr.substr(0, 200);
    EXPECT_EQ(o.strOut, "a\n");
    scripts.WriteFile("over.txt", comment + " ");
    const std::string tooLarge = " is larger than 16 MiB\n";
    o = RunCli({"--script", scripts / "over.txt", "--names", "-"}, "a\n");
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_EQ(o.strErr, "quillet: the script file " + scripts / "over.txt" + tooLarge);
    o = RunCli({"--script", "-", photos.Path()}, comment + " ");
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_EQ(o.strErr, "quillet: the script file -" + tooLarge);
    o = RunCli({"--script", "/dev/zero", "--names", "-"}, "a\n");
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_EQ(o.strErr, "quillet: the script file /dev/zero" + tooLarge);

    // A names file past 1 GiB is refused by its size, without being read (it is sparse).
    const std::string names = scripts / "names.txt";
    const int fd = open(names.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(CLI_NAMES_LIMIT) + 1), 0);
    close(fd);
    o = RunCli({"--script", Script("a = 1"), "--names", names});
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_EQ(o.strErr, "quillet: the names file " + names + " is larger than 1 GiB\n");
    EXPECT_EQ(o.strOut, "");
}

TEST_F(CommandLineTest, ThePreviewSaysEveryRefusalApplyWouldMake) {
    test::TempFolder folder;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "taken"})
        folder.WriteFile(name, name);
    // The new name of each file, in the sorted order a b c d e f g taken.
    const char* newNames[] = {
        "\"x\"",
        "\"a\"",            // freed by the line before
        "\"d\"",            // d moves only later, which does not free it
        "\"x\"",            // taken by the first line
        "\"taken\"",        // a file of that name
        "\" \"",            // blanks only
        "\"g\" + Char(255)",  // a NUL byte
        "\"nosub/t\"",      // a sub-folder that is not there
    };
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "if FileNumber == " + std::to_string(i + 1) + " then\r\nFileName = " +
                newNames[i] + "\r\nendif\r\n";
    }
    const std::string script = Script(text);
    const std::string taken = "\nfile already exist!\n";
    const std::string messages =
        folder / "d" + taken + folder / "x" + taken + folder / "taken" + taken +
        "An Empty Line?\n" + folder / std::string("g\0", 2) +
        "\nThe new name holds a NUL byte\n" + folder / "nosub/t" + "\n" +
        std::strerror(ENOENT) + "\n";
    Outcome preview = RunCli({"--script", script, "--quiet", folder.Path()});
    EXPECT_EQ(preview.nStatus, CLI_MESSAGES);
    EXPECT_EQ(preview.strOut, "a\tx\nb\ta\n");
    EXPECT_EQ(preview.strErr, messages);
    EXPECT_EQ(folder.ReadFile("a"), "a") << "the preview moves nothing";
    EXPECT_FALSE(folder.Exists("x"));

    // The apply then does and says exactly that.
    Outcome apply = RunCli({"--script", script, "--quiet", "--apply", folder.Path()});
    EXPECT_EQ(apply.nStatus, CLI_MESSAGES);
    EXPECT_EQ(apply.strErr, messages);
    EXPECT_EQ(folder.ReadFile("x"), "a");
    EXPECT_EQ(folder.ReadFile("a"), "b");
    EXPECT_EQ(folder.ReadFile("c"), "c");
}

TEST_F(CommandLineTest, PreviewAndApplyInBothOrders) {
    // A shift by one within three files: f1 -> f2, f2 -> f3, f3 -> f4.
    test::TempFolder shift;
    for (const char* name : {"f1", "f2", "f3"}) shift.WriteFile(name, name);
    const std::string script = Script("FileName = \"f\" + Format(FileNumber + 1, 1)");

    Outcome list = RunCli({"--script", script, "--quiet", shift.Path()});
    EXPECT_EQ(list.nStatus, CLI_MESSAGES);
    EXPECT_EQ(list.strOut, "f3\tf4\n");
    EXPECT_EQ(list.strErr, shift / "f2" + "\nfile already exist!\n" + shift / "f3" +
                               "\nfile already exist!\n");

    Outcome plan = RunCli({"--script", script, "--order", "plan", "--quiet", shift.Path()});
    EXPECT_EQ(plan.nStatus, CLI_OK) << plan.strErr;
    EXPECT_EQ(plan.strOut, "f1\tf2\nf2\tf3\nf3\tf4\n");
    EXPECT_EQ(plan.strErr, "");
    EXPECT_EQ(shift.ReadFile("f1"), "f1") << "a preview renames nothing";

    Outcome apply = RunCli({"--script", script, "--order", "plan", "--apply", "--quiet",
                            shift.Path()});
    EXPECT_EQ(apply.nStatus, CLI_OK) << apply.strErr;
    EXPECT_FALSE(shift.Exists("f1"));
    EXPECT_EQ(shift.ReadFile("f2"), "f1");
    EXPECT_EQ(shift.ReadFile("f3"), "f2");
    EXPECT_EQ(shift.ReadFile("f4"), "f3");
}

TEST_F(CommandLineTest, DoubleDashEndsTheOptionsSoAFolderMayStartWithDashes) {
    photos.MakeFolder("--odd");
    photos.WriteFile("--odd/x.txt", "x");
    Outcome o = RunCli({"--script", Script("FileName = UCase(FileName)"), "--quiet", "--",
                        photos / "--odd"});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(o.strOut, "x.txt\tX.txt\n");

    // After "--" even "--script" and "--apply" are folder names, so nothing is applied.
    o = RunCli({"--script", Script("FileName = UCase(FileName)"), "--", "--apply"});
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_NE(o.strErr.find("cannot read the folder --apply"), std::string::npos) << o.strErr;
    o = RunCli({"--script", Script(""), "--", "a", "b"});
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_NE(o.strErr.find("more than one folder"), std::string::npos) << o.strErr;
}

TEST(CommandLineMode, IsChosenByAScriptOptionBeforeTheEndOfTheOptions) {
    const struct {
        std::vector<const char*> args;
        bool bCommandLine;
    } cases[] = {
        {{"quillet", "--script", "s.txt", "-"}, true},
        {{"quillet", "--quiet", "--script", "s.txt"}, true},
        {{"quillet", "/data/"}, false},
        {{"quillet", "--", "--script"}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
        EXPECT_EQ(IsCommandLineMode(int(argv.size()), argv.data()), c.bCommandLine)
            << c.args.back();
    }
}

TEST(StartOptions, ReadsTheWindowOptionsAtTheFrontOfTheArguments) {
    using Action = StartOptions::Action;
    using Words = std::vector<std::string>;
    const struct {
        Words args;
        Action eAction;
        std::string strScreenshot;
        Words aArguments, aLiteral;
        std::string strError;
    } cases[] = {
        {{}, Action::OpenWindow, "", {}, {}, ""},
        {{"/data/My", "Photos/"}, Action::OpenWindow, "", {"/data/My", "Photos/"}, {}, ""},
        {{"--version"}, Action::ShowVersion, "", {}, {}, ""},
        {{"--help", "--bogus"}, Action::ShowHelp, "", {}, {}, ""},
        {{"-h"}, Action::ShowHelp, "", {}, {}, ""},
        {{"--screenshot", "s.png", "/data/"}, Action::OpenWindow, "s.png", {"/data/"}, {}, ""},
        {{"--screenshot"}, Action::UsageError, "", {}, {}, "--screenshot needs a file name"},
        {{"--bogus", "/data/"}, Action::UsageError, "", {}, {}, "unknown option --bogus"},
        {{"--version=2"}, Action::UsageError, "", {}, {}, "unknown option --version=2"},
        // Options of the command-line mode are known, only not without a script.
        {{"--sort", "date", "/data/"}, Action::UsageError, "", {}, {},
         "--sort works only with --script FILE"},
        {{"--apply", "/data/"}, Action::UsageError, "", {}, {},
         "--apply works only with --script FILE"},
        {{"--names", "-"}, Action::UsageError, "", {}, {}, "--names works only with --script FILE"},
        // Qt's own options have one dash; they and everything after them go to Qt.
        {{"-platform", "xcb", "/data/"},
         Action::OpenWindow, "", {"-platform", "xcb", "/data/"}, {}, ""},
        // A path's later words are path words, whatever they look like.
        {{"/data/My", "--odd/"}, Action::OpenWindow, "", {"/data/My", "--odd/"}, {}, ""},
        {{"--", "--odd/", "--help"}, Action::OpenWindow, "", {}, {"--odd/", "--help"}, ""},
        {{"--screenshot", "s.png", "--", "--version"},
         Action::OpenWindow, "s.png", {}, {"--version"}, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        const StartOptions options = ParseStartOptions(c.args, err);
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(options.eAction, c.eAction) << label;
        EXPECT_EQ(options.strScreenshot, c.strScreenshot) << label;
        EXPECT_EQ(options.aArguments, c.aArguments) << label;
        EXPECT_EQ(options.aLiteralWords, c.aLiteral) << label;
        if (c.strError.empty()) {
            EXPECT_EQ(err.str(), "") << label;
        } else {
            EXPECT_EQ(err.str(), "quillet: " + c.strError + "\n") << label;
        }
    }
}

}  // namespace
}  // namespace quillet
