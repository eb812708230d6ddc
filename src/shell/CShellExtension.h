// Register and UnRegister Shell Extension: the file-manager integration files in the XDG folder.
#pragma once

#include <string>
#include <vector>

namespace quillet {

class IUserPrompt;

/// How the program's path is written in place of @QUILLET_EXEC@ in one file.
enum class ExecQuoting {
    DesktopEntry,  ///< an Exec key of a desktop entry: "..." with \ " ` $ escaped, % doubled
    NemoAction,    ///< an Exec key that Nemo splits as a shell would (without running one)
    Shell,         ///< a word of a POSIX shell script: '...'
    None,          ///< no program path in it (the icon): only the owner's mark is added
};

/// One file shipped in res/integration/ (or the program's icon) and where Register puts it.
struct IntegrationFile {
    const char* pszSource;  ///< name in the integration folder; nullptr: the program's icon
    const char* pszTarget;  ///< path below the XDG data folder
    ExecQuoting quoting;
    bool bExecutable;
    const char* pszFor;     ///< what the entry serves, as the messages name it; nullptr: the icon
};

class CShellExtension {
public:
    /// sourceFolder holds the shipped integration files; programPath is the running program,
    /// which the installed files start; iconPath is the program's icon (empty: DefaultIconPath).
    CShellExtension(std::string sourceFolder, std::string programPath, std::string iconPath = {});

    /// Dolphin's service menu, the Nautilus script, the Nemo action, the desktop entry and the
    /// icon they show, in the user's hicolor theme.
    static const std::vector<IntegrationFile>& Files();
    /// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; ends in "/".
    static std::string DefaultDataHome();
    /// The installed copy (../share/quillet/integration/ from the program's folder), else the
    /// source tree's res/integration/; ends in "/".
    static std::string DefaultSourceFolder(const std::string& programPath);
    /// The installed scalable icon (../share/icons/hicolor/... from the program's folder), else
    /// the source tree's res/icons/quillet.svg.
    static std::string DefaultIconPath(const std::string& programPath);

    /// Installs every file (checking all of them first), then shows the confirmation, which
    /// names the file managers that got an entry and those whose place held the user's own; a
    /// missing or unwritable file is reported instead. False when something was not installed.
    bool OnRegisterShellExt(IUserPrompt& prompt, const std::string& dataHome);
    /// Removes exactly the files Register installs and says what it did.
    bool OnUnregisterShellExt(IUserPrompt& prompt, const std::string& dataHome);

    /// The file's text with @QUILLET_EXEC@ replaced by path, quoted as the file needs.
    static std::string Substitute(const std::string& text, const std::string& path,
                                  ExecQuoting quoting);

private:
    std::string SourcePath(const IntegrationFile& file) const;

    std::string m_strSourceFolder;
    std::string m_strProgramPath;
    std::string m_strIconPath;
};

}  // namespace quillet
