// Register and UnRegister Shell Extension on a temporary XDG data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QByteArray>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CScriptedPrompt.h"
#include "shell/CShellExtension.h"
#include "support/TempFolder.h"

namespace quillet {

namespace {

const char* const CONFIRMATION =
    "The Shell Extension was added for Dolphin, Nautilus, Nemo and \"Open With\" in every file "
    "manager.\n"
    "Now in the file manager right click on any file and select \"Quillet\" from the menu (in "
    "Nautilus under \"Scripts\").";
const char* const ICON = "icons/hicolor/scalable/apps/quillet.svg";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string QuoteForTestShell(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class ShellExtensionTest : public ::testing::Test {
protected:
    // A program path with a blank, quotes, "$" and "%": each file format must carry it intact.
    std::string ProgramPath() const { return m_Data / "my apps/quil'let \"$HOME\" 100%"; }
    std::string Source() const { return CShellExtension::DefaultSourceFolder("/nowhere/bin/q"); }

    test::TempFolder m_Data;
    CScriptedPrompt m_Prompt;
};

}  // namespace

TEST_F(ShellExtensionTest, RegisterInstallsEveryFileWithTheProgramPathAndConfirms) {
    CShellExtension extension(Source(), ProgramPath());
    ASSERT_TRUE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));

    ASSERT_EQ(m_Prompt.Messages().size(), 1u);
    EXPECT_EQ(m_Prompt.Messages()[0].strText, CONFIRMATION);
    EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Dialog");
    EXPECT_EQ(m_Prompt.Messages()[0].icon, PromptIcon::Information);

    // The icon the entries name, marked as Register's, and otherwise the program's own.
    const std::string icon = m_Data.ReadFile(ICON);
    const std::string shipped =
        ReadAll(CShellExtension::DefaultIconPath("/nowhere/bin/q"));
    ASSERT_NE(shipped.find("<svg"), std::string::npos);
    EXPECT_EQ(icon.rfind("<!-- X-Quillet-Integration", 0), 0u) << icon.substr(0, 80);
    EXPECT_EQ(icon.substr(icon.find('\n') + 1), shipped);
    EXPECT_EQ(ModeOf(m_Data / ICON) & 0111, 0u);

    struct Case {
        const char* pszTarget;
        const char* pszExecLine;
        bool bExecutable;
    };
    const Case cases[] = {
        {"kio/servicemenus/quillet.desktop",
         "Exec=\"" "MY/my apps/quil'let \\\\\"\\\\$HOME\\\\\" 100%%\" %f", true},
        {"applications/quillet.desktop",
         "Exec=\"" "MY/my apps/quil'let \\\\\"\\\\$HOME\\\\\" 100%%\" %f", false},
        {"nemo/actions/quillet.nemo_action",
         "Exec=sh -c 'exec \"$0\" \"$1\"' 'MY/my apps/quil'\\\\''let \"$HOME\" 100%' %F",
         false},
        {"nautilus/scripts/Quillet", "exec 'MY/my apps/quil'\\''let \"$HOME\" 100%' \"$target\"",
         true},
    };
    for (const Case& c : cases) {
        std::string text = m_Data.ReadFile(c.pszTarget);
        std::string line = c.pszExecLine;
        line.replace(line.find("MY/"), 3, m_Data.Path());
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << c.pszTarget << ":\n" << text;
        EXPECT_EQ(text.find("@QUILLET_EXEC@"), std::string::npos) << c.pszTarget;
        mode_t mode = ModeOf(m_Data / c.pszTarget);
        EXPECT_TRUE(S_ISREG(mode)) << c.pszTarget;
        EXPECT_EQ((mode & 0111) != 0, c.bExecutable) << c.pszTarget;
    }
    // Registering again replaces its own files and confirms again.
    m_Prompt.ClearRecord();
    EXPECT_TRUE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{CONFIRMATION});
}

TEST_F(ShellExtensionTest, NautilusScriptPassesTheSelectedPathAsOneAbsoluteArgument) {
    // A stand-in for the program that writes each argument it gets on a line of its own.
    const std::string record = m_Data / "arguments";
    m_Data.WriteFile("my apps/quil'let \"$HOME\" 100%",
                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                         QuoteForTestShell(record) + "\n");
    chmod(ProgramPath().c_str(), 0755);
    CShellExtension extension(Source(), ProgramPath());
    ASSERT_TRUE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));

    // Nautilus runs the script in the folder with the selected names as arguments.
    const std::string name = "-x $(touch pwned) `id` 'quote\" *.txt";
    m_Data.WriteFile("photos/" + name, "");
    std::string command = "cd " + QuoteForTestShell(m_Data / "photos") + " && sh " +
                          QuoteForTestShell(m_Data / "nautilus/scripts/Quillet") + " " +
                          QuoteForTestShell(name) + " second";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    EXPECT_EQ(m_Data.ReadFile("arguments"), m_Data / "photos/" + name + "\n");
    EXPECT_FALSE(m_Data.Exists("photos/pwned"));

    // Chosen from the background of a local folder, with nothing selected: that folder opens
    // (its path ends in "/"); from a remote one, nothing starts.
    const struct {
        const char* pszUri;
        bool bStarts;
    } backgrounds[] = {{"file:///any/where", true}, {"sftp://host/photos", false}, {"", false}};
    for (const auto& c : backgrounds) {
        std::filesystem::remove(record);
        command = "cd " + QuoteForTestShell(m_Data / "photos") +
                  " && NAUTILUS_SCRIPT_CURRENT_URI=" + QuoteForTestShell(c.pszUri) + " sh " +
                  QuoteForTestShell(m_Data / "nautilus/scripts/Quillet");
        status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_EQ(m_Data.ReadFile("arguments"), c.bStarts ? m_Data / "photos/\n" : "") << c.pszUri;
    }
}

TEST_F(ShellExtensionTest, NemoActionPassesOnlyTheFirstWordOfTheSelectedPath) {
    const std::string record = m_Data / "arguments";
    m_Data.WriteFile("my apps/quil'let \"$HOME\" 100%",
                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                         QuoteForTestShell(record) + "\n");
    chmod(ProgramPath().c_str(), 0755);
    CShellExtension extension(Source(), ProgramPath());
    ASSERT_TRUE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));
    std::string text = m_Data.ReadFile("nemo/actions/quillet.nemo_action");
    size_t at = text.find("\nExec=");
    ASSERT_NE(at, std::string::npos) << text;
    std::string value = text.substr(at + 6, text.find('\n', at + 1) - at - 6);
    // The key file's escapes, as Nemo reads the value.
    std::string exec;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            exec += value[i];
            continue;
        }
        char c = value[++i];
        exec += c == 'n' ? '\n' : c == 't' ? '\t' : c == 's' ? ' ' : c == 'r' ? '\r' : c;
    }
    // Nemo puts the path in place of %F with only its blanks escaped and splits the line into
    // words as a shell would: a tab in a file name starts a new word there.
    const std::string name = "a b\t--script\tevil.bas";
    m_Data.WriteFile("photos/" + name, "");
    std::string path = m_Data / "photos/" + name;
    std::string escaped;
    for (char c : path) escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
    size_t field = exec.find("%F");
    ASSERT_NE(field, std::string::npos) << exec;
    exec.replace(field, 2, escaped);
    int status = std::system(exec.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << exec;
    // Whatever the words, the program gets one argument: the path up to the first of them,
    // which still names the file's folder.
    EXPECT_EQ(m_Data.ReadFile("arguments"), m_Data / "photos/a b\n");
}

TEST_F(ShellExtensionTest, UnregisterRemovesExactlyTheInstalledFiles) {
    CShellExtension extension(Source(), ProgramPath());
    // Neighbours in the same folders, and a launcher someone else put where ours would go.
    m_Data.WriteFile("nautilus/scripts/Other", "#!/bin/sh\n");
    m_Data.WriteFile("kio/servicemenus/other.desktop", "[Desktop Entry]\n");
    m_Data.WriteFile("applications/quillet.desktop", "[Desktop Entry]\nExec=/usr/bin/quillet\n");
    ASSERT_TRUE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));
    EXPECT_EQ(m_Data.ReadFile("applications/quillet.desktop"),
              "[Desktop Entry]\nExec=/usr/bin/quillet\n") << "a foreign launcher was replaced";
    EXPECT_TRUE(m_Data.Exists(ICON));

    m_Prompt.ClearRecord();
    ASSERT_TRUE(extension.OnUnregisterShellExt(m_Prompt, m_Data.Path()));
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{"The Shell Extension was removed."});
    for (const IntegrationFile& file : CShellExtension::Files()) {
        if (std::string(file.pszTarget) == "applications/quillet.desktop") continue;
        EXPECT_FALSE(m_Data.Exists(file.pszTarget)) << file.pszTarget;
    }
    for (const char* kept : {"nautilus/scripts/Other", "kio/servicemenus/other.desktop",
                             "applications/quillet.desktop", "nemo/actions"})
        EXPECT_TRUE(m_Data.Exists(kept)) << kept;

    m_Prompt.ClearRecord();
    EXPECT_TRUE(extension.OnUnregisterShellExt(m_Prompt, m_Data.Path()));
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{"The Shell Extension was not registered."});
}

TEST_F(ShellExtensionTest, ConfirmationNamesWhatGotAnEntryAndWhatKeptTheUsersOwn) {
    CShellExtension extension(Source(), ProgramPath());
    const std::string skipped = "\nSkipped, because your own entry is already there:";
    const struct {
        std::vector<std::string> aForeign;  ///< targets that hold the user's own launcher
        std::string strText;
    } cases[] = {
        {{"nemo/actions/quillet.nemo_action", ICON},
         "The Shell Extension was added for Dolphin, Nautilus and \"Open With\" in every file "
         "manager.\nNow in the file manager right click on any file and select \"Quillet\" from "
         "the menu (in Nautilus under \"Scripts\")." + skipped + "\nNemo: " + m_Data.Path() +
             "nemo/actions/quillet.nemo_action"},
        {{"nautilus/scripts/Quillet", "applications/quillet.desktop"},
         "The Shell Extension was added for Dolphin and Nemo.\nNow in the file manager right "
         "click on any file and select \"Quillet\" from the menu." + skipped + "\nNautilus: " +
             m_Data.Path() + "nautilus/scripts/Quillet\n\"Open With\" in every file manager: " +
             m_Data.Path() + "applications/quillet.desktop"},
        {{"kio/servicemenus/quillet.desktop", "nautilus/scripts/Quillet",
          "nemo/actions/quillet.nemo_action", "applications/quillet.desktop"},
         "The Shell Extension was not added." + skipped + "\nDolphin: " + m_Data.Path() +
             "kio/servicemenus/quillet.desktop\nNautilus: " + m_Data.Path() +
             "nautilus/scripts/Quillet\nNemo: " + m_Data.Path() +
             "nemo/actions/quillet.nemo_action\n\"Open With\" in every file manager: " +
             m_Data.Path() + "applications/quillet.desktop"},
    };
    for (const auto& c : cases) {
        test::TempFolder data;
        for (const std::string& target : c.aForeign) data.WriteFile(target, "the user's own\n");
        m_Prompt.ClearRecord();
        ASSERT_TRUE(extension.OnRegisterShellExt(m_Prompt, data.Path()));
        std::string expected = c.strText;
        for (size_t at; (at = expected.find(m_Data.Path())) != std::string::npos;)
            expected.replace(at, m_Data.Path().size(), data.Path());
        EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{expected});
        for (const std::string& target : c.aForeign)
            EXPECT_EQ(data.ReadFile(target), "the user's own\n") << target;
        // UnRegister takes away what Register added and nothing of the user's.
        ASSERT_TRUE(extension.OnUnregisterShellExt(m_Prompt, data.Path()));
        for (const IntegrationFile& file : CShellExtension::Files()) {
            const bool own = std::find(c.aForeign.begin(), c.aForeign.end(), file.pszTarget) !=
                             c.aForeign.end();
            EXPECT_EQ(data.Exists(file.pszTarget), own) << file.pszTarget;
        }
    }
}

TEST_F(ShellExtensionTest, MissingSourceFileIsReportedAndNothingIsInstalled) {
    test::TempFolder source;
    for (const IntegrationFile& file : CShellExtension::Files())
        if (file.pszSource != nullptr && std::string(file.pszSource) != "quillet.nemo_action")
            std::filesystem::copy_file(Source() + file.pszSource, source / file.pszSource);
    CShellExtension extension(source.Path(), ProgramPath());
    EXPECT_FALSE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));
    ASSERT_EQ(m_Prompt.Messages().size(), 1u);
    EXPECT_EQ(m_Prompt.Messages()[0].strText,
              "Can't register the shell extension: the integration file " + source.Path() +
                  "quillet.nemo_action can't be read (No such file or directory).");
    EXPECT_EQ(m_Prompt.Messages()[0].icon, PromptIcon::Stop);
    for (const IntegrationFile& file : CShellExtension::Files())
        EXPECT_FALSE(m_Data.Exists(file.pszTarget)) << file.pszTarget;
}

TEST_F(ShellExtensionTest, UnwritableTargetIsReportedWithoutConfirmation) {
    m_Data.WriteFile("nemo", "a file where a folder should be");
    CShellExtension extension(Source(), ProgramPath());
    EXPECT_FALSE(extension.OnRegisterShellExt(m_Prompt, m_Data.Path()));
    EXPECT_EQ(m_Prompt.Texts(),
              std::vector<std::string>{"Can't register the shell extension: " + m_Data.Path() +
                                       "nemo/actions/quillet.nemo_action can't be written (Not "
                                       "a directory)."});
}

TEST(ShellExtensionPaths, DataHomeFollowsXdgDataHomeOnlyWhenAbsolute) {
    QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/someone");
    qputenv("XDG_DATA_HOME", "/data/share");
    EXPECT_EQ(CShellExtension::DefaultDataHome(), "/data/share/");
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(CShellExtension::DefaultDataHome(), "/home/someone/.local/share/");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(CShellExtension::DefaultDataHome(), "/home/someone/.local/share/");
    // Without HOME the password database's home, as the Scripts folder takes, not "/".
    const passwd* pw = ::getpwuid(::getuid());
    const std::string home = pw != nullptr ? pw->pw_dir : "";
    qunsetenv("HOME");
    if (pw != nullptr) {
        EXPECT_EQ(CShellExtension::DefaultDataHome(), (home == "/" ? "" : home) + "/.local/share/");
    }
    qputenv("HOME", oldHome);
    if (oldXdg.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldXdg);
}

TEST(ShellExtensionPaths, SourceFolderPrefersTheInstalledCopy) {
    test::TempFolder prefix;
    prefix.MakeFolder("bin");
    prefix.MakeFolder("share/quillet/integration");
    EXPECT_EQ(CShellExtension::DefaultSourceFolder(prefix / "bin/quillet"),
              prefix / "bin/../share/quillet/integration/");
    std::string fallback = CShellExtension::DefaultSourceFolder("/nowhere/bin/quillet");
    EXPECT_TRUE(std::filesystem::exists(fallback + "nautilus-script")) << fallback;

    prefix.WriteFile("share/icons/hicolor/scalable/apps/quillet.svg", "<svg/>");
    EXPECT_EQ(CShellExtension::DefaultIconPath(prefix / "bin/quillet"),
              prefix / "bin/../share/icons/hicolor/scalable/apps/quillet.svg");
    EXPECT_TRUE(std::filesystem::is_regular_file(
        CShellExtension::DefaultIconPath("/nowhere/bin/quillet")));
}

}  // namespace quillet
