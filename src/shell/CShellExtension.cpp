// Register and UnRegister Shell Extension: the file-manager integration files in the XDG folder.
#include "shell/CShellExtension.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/FileIo.h"
#include "platform/IUserPrompt.h"

#ifndef QUILLET_SOURCE_DIR
#define QUILLET_SOURCE_DIR "."
#endif

namespace quillet {

namespace {

const char* const EXEC_PLACEHOLDER = "@QUILLET_EXEC@";
/// Every shipped file carries it: only files with it are replaced or removed, so a launcher
/// that a package or the user put at the same place is never lost.
const char* const OWNER_MARKER = "X-Quillet-Integration";
const char* const CONFIRMATION_CAPTION = "Dialog";
const char* const NAUTILUS = "Nautilus";

std::string ErrorText(int error) { return std::strerror(error); }

/// The integration files and the targets Register looks into are read whole, as they were.
constexpr size_t NO_LIMIT = std::numeric_limits<size_t>::max();

/// Writes the folders above path and the file through a temporary file beside it, so a
/// failure never leaves half a file; the bits are exact, since KIO runs a launcher outside
/// /usr only when it is executable.
FsResult WriteWholeFile(const std::string& path, const std::string& text, bool executable) {
    std::string folder, name;
    SplitPath(path, folder, name);
    if (FsResult made = MakeFolders(folder, 0755); !made) return made;
    return ReplaceFile(path, text, executable ? 0755 : 0644, SaveKind::ReplaceExact);
}

/// What lies at a target: nothing, a file Register wrote (it has the marker), anything else.
enum class TargetState { Absent, Ours, Foreign };

/// Fails when the target cannot be looked at or read.
FsResult StateOf(const std::string& path, TargetState& state) {
    state = TargetState::Foreign;
    FileKind kind = FileKind::Other;
    if (FsResult looked = KindOfFile(path, kind, Links::Stop); !looked) {
        if (looked.nError != ENOENT) return looked;
        state = TargetState::Absent;
        return {true};
    }
    if (kind != FileKind::Regular) return {true};
    std::string text;
    if (FsResult read = ReadWholeFile(path, NO_LIMIT, text); !read) return read;
    if (text.find(OWNER_MARKER) != std::string::npos) state = TargetState::Ours;
    return {true};
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

/// The icon with the owner's mark in a comment, which must not come before an XML declaration.
std::string MarkedIcon(const std::string& svg) {
    const std::string mark = std::string("<!-- ") + OWNER_MARKER +
                             ": installed by Register Shell Extension, removed by UnRegister -->\n";
    if (svg.compare(0, 5, "<?xml") != 0) return mark + svg;
    const size_t end = svg.find("?>");
    const size_t at = end == std::string::npos ? svg.size() : end + 2;
    return svg.substr(0, at) + "\n" + mark + svg.substr(at);
}

/// "a", "a and b", "a, b and c".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

/// The confirmation: what got an entry, and what kept the user's own one.
std::string ConfirmationText(const std::vector<std::string>& added,
                             const std::vector<std::string>& skipped) {
    std::string text;
    if (added.empty()) {
        text = "The Shell Extension was not added.";
    } else {
        text = "The Shell Extension was added for " + JoinNames(added) + ".\n" +
               "Now in the file manager right click on any file and select \"Quillet\" from the "
               "menu";
        if (std::find(added.begin(), added.end(), NAUTILUS) != added.end())
            text += " (in Nautilus under \"Scripts\")";
        text += ".";
    }
    if (!skipped.empty()) {
        text += "\nSkipped, because your own entry is already there:";
        for (const std::string& entry : skipped) text += "\n" + entry;
    }
    return text;
}

}  // namespace

CShellExtension::CShellExtension(std::string sourceFolder, std::string programPath,
                                 std::string iconPath)
    : m_strSourceFolder(WithSlash(std::move(sourceFolder))),
      m_strProgramPath(std::move(programPath)),
      m_strIconPath(iconPath.empty() ? DefaultIconPath(m_strProgramPath) : std::move(iconPath)) {}

const std::vector<IntegrationFile>& CShellExtension::Files() {
    static const std::vector<IntegrationFile> files = {
        {"quillet-servicemenu.desktop", "kio/servicemenus/quillet.desktop",
         ExecQuoting::DesktopEntry, true, "Dolphin"},  // KIO runs them outside /usr only if +x
        {"nautilus-script", "nautilus/scripts/Quillet", ExecQuoting::Shell, true, NAUTILUS},
        {"quillet.nemo_action", "nemo/actions/quillet.nemo_action", ExecQuoting::NemoAction,
         false, "Nemo"},
        {"quillet.desktop", "applications/quillet.desktop", ExecQuoting::DesktopEntry, false,
         "\"Open With\" in every file manager"},
        // The entries show Icon=quillet; an installed program's own icon may already be there.
        {nullptr, "icons/hicolor/scalable/apps/quillet.svg", ExecQuoting::None, false, nullptr},
    };
    return files;
}

std::string CShellExtension::DefaultDataHome() { return XdgDataHome(); }

std::string CShellExtension::DefaultSourceFolder(const std::string& programPath) {
    std::string installed = FolderOf(programPath) + "/../share/quillet/integration/";
    if (IsFolder(installed)) return installed;
    return QUILLET_SOURCE_DIR "/res/integration/";
}

std::string CShellExtension::DefaultIconPath(const std::string& programPath) {
    std::string installed =
        FolderOf(programPath) + "/../share/icons/hicolor/scalable/apps/quillet.svg";
    FileKind kind = FileKind::Other;
    if (KindOfFile(installed, kind) && kind == FileKind::Regular) return installed;
    return QUILLET_SOURCE_DIR "/res/icons/quillet.svg";
}

std::string CShellExtension::SourcePath(const IntegrationFile& file) const {
    return file.pszSource != nullptr ? m_strSourceFolder + file.pszSource : m_strIconPath;
}

std::string CShellExtension::Substitute(const std::string& text, const std::string& path,
                                        ExecQuoting quoting) {
    if (quoting == ExecQuoting::None) return MarkedIcon(text);
    std::string quoted;
    switch (quoting) {
    case ExecQuoting::None:
        break;
    case ExecQuoting::DesktopEntry:
        // The Exec rules first, then the escapes of a desktop entry's string value.
        quoted = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            if (c == '%') quoted += '%';
            quoted += c;
        }
        quoted += '"';
        break;
    case ExecQuoting::NemoAction:
    case ExecQuoting::Shell:
        quoted = "'";
        for (char c : path) {
            if (c == '\'') quoted += "'\\''";
            else quoted += c;
        }
        quoted += '\'';
        break;
    }
    if (quoting != ExecQuoting::Shell) {
        std::string escaped;
        for (char c : quoted) {
            switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c;
            }
        }
        quoted = std::move(escaped);
    }
    std::string result = text;
    const size_t length = std::strlen(EXEC_PLACEHOLDER);
    for (size_t at = result.find(EXEC_PLACEHOLDER); at != std::string::npos;
         at = result.find(EXEC_PLACEHOLDER, at + quoted.size()))
        result.replace(at, length, quoted);
    return result;
}

bool CShellExtension::OnRegisterShellExt(IUserPrompt& prompt, const std::string& dataHome) {
    const std::string home = WithSlash(dataHome);
    // Read everything before writing anything: a broken installation installs nothing.
    std::vector<std::string> texts;
    for (const IntegrationFile& file : Files()) {
        std::string source = SourcePath(file);
        std::string text;
        if (FsResult read = ReadWholeFile(source, NO_LIMIT, text); !read) {
            prompt.MessageBox("Can't register the shell extension: the integration file " +
                                  source + " can't be read (" + ErrorText(read.nError) + ").",
                              PromptButtons::Ok, PromptIcon::Stop);
            return false;
        }
        texts.push_back(Substitute(text, m_strProgramPath, file.quoting));
    }
    std::vector<std::string> added, skipped;
    for (size_t i = 0; i < Files().size(); ++i) {
        const IntegrationFile& file = Files()[i];
        std::string target = home + file.pszTarget;
        TargetState state = TargetState::Absent;
        FsResult result = StateOf(target, state);
        if (result && state == TargetState::Foreign) {  // someone else's entry does the job
            if (file.pszFor != nullptr)
                skipped.push_back(std::string(file.pszFor) + ": " + target);
            continue;
        }
        if (result) result = WriteWholeFile(target, texts[i], file.bExecutable);
        if (!result) {
            prompt.MessageBox("Can't register the shell extension: " + target +
                                  " can't be written (" + ErrorText(result.nError) + ").",
                              PromptButtons::Ok, PromptIcon::Stop);
            return false;
        }
        if (file.pszFor != nullptr) added.push_back(file.pszFor);
    }
    prompt.MessageBox(ConfirmationText(added, skipped), PromptButtons::Ok,
                      PromptIcon::Information, CONFIRMATION_CAPTION);
    return true;
}

bool CShellExtension::OnUnregisterShellExt(IUserPrompt& prompt, const std::string& dataHome) {
    const std::string home = WithSlash(dataHome);
    int removed = 0;
    std::string failures;
    for (const IntegrationFile& file : Files()) {
        std::string target = home + file.pszTarget;
        TargetState state = TargetState::Absent;
        FsResult result = StateOf(target, state);
        if (result && state != TargetState::Ours) continue;
        if (result) result = RemoveFile(target);
        if (result) {
            ++removed;
            continue;
        }
        failures += "\n" + target + " (" + ErrorText(result.nError) + ")";
    }
    if (!failures.empty()) {
        prompt.MessageBox("Can't remove the shell extension:" + failures, PromptButtons::Ok,
                          PromptIcon::Stop);
        return false;
    }
    prompt.MessageBox(removed > 0 ? "The Shell Extension was removed."
                                  : "The Shell Extension was not registered.",
                      PromptButtons::Ok, PromptIcon::Information);
    return true;
}

}  // namespace quillet
