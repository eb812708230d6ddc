// The real launcher: programs start without a shell, and a start that cannot work says why.
#include <gtest/gtest.h>

#include <cerrno>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include "shell/CDesktopLauncher.h"
#include "support/TempFolder.h"

namespace quillet {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool WaitForFile(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(Q(path)) && timer.elapsed() < 10000) QTest::qWait(20);
    return QFile::exists(Q(path));
}

}  // namespace

TEST(DesktopLauncher, StartsTheProgramWithItsArgumentsInTheFolder) {
    test::TempFolder folder;
    folder.MakeFolder("work dir");
    CDesktopLauncher launcher;
    QString touch = launcher.FindExecutable("touch");
    ASSERT_FALSE(touch.isEmpty());
    // One argument with blanks and shell characters stays one file name; it is relative, so
    // the file lands in the working folder.
    const std::string name = "a b;$(echo x)'\"";
    EXPECT_TRUE(launcher.StartDetached(touch, {Q(name)}, Q(folder / "work dir")));
    EXPECT_TRUE(WaitForFile(folder / ("work dir/" + name)));
    EXPECT_FALSE(folder.Exists("work dir/x"));
}

TEST(DesktopLauncher, StartThatCannotWorkGivesItsReason) {
    test::TempFolder folder;
    folder.WriteFile("not-executable", "#!/bin/sh\n");
    chmod((folder / "not-executable").c_str(), 0644);
    folder.WriteFile("plain-file", "x");
    CDesktopLauncher launcher;
    struct Case {
        std::string strProgram;
        std::string strWorkDir;
        int nError;
    };
    const Case cases[] = {
        {"quillet-no-such-program", "", ENOENT},
        {folder / "missing", "", ENOENT},
        {folder / "not-executable", "", EACCES},
        {folder.Path(), "", EISDIR},
        {"sh", folder / "missing-dir", ENOENT},
        {"sh", folder / "plain-file", ENOTDIR},
    };
    for (const Case& c : cases) {
        const FsResult result = launcher.StartDetached(Q(c.strProgram), {}, Q(c.strWorkDir));
        EXPECT_FALSE(result) << c.strProgram << " in " << c.strWorkDir;
        EXPECT_EQ(result.nError, c.nError) << c.strProgram << " in " << c.strWorkDir;
    }
}

TEST(DesktopLauncher, FindsProgramsOnThePathOrByTheirPath) {
    CDesktopLauncher launcher;
    QString sh = launcher.FindExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    EXPECT_TRUE(sh.startsWith('/'));
    EXPECT_EQ(launcher.FindExecutable(sh), sh);
    EXPECT_TRUE(launcher.FindExecutable("quillet-no-such-program").isEmpty());
    EXPECT_TRUE(launcher.FindExecutable("/").isEmpty());
    EXPECT_TRUE(launcher.FindExecutable("").isEmpty());
}

}  // namespace quillet
