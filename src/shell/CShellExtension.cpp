// Register and UnRegister Shell Extension: the file-manager integration files in the XDG folder.
#include "shell/CShellExtension.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool ReadWholeFile(const std::string& path, std::string& text, int& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, size_t(got));
    }
    close(fd);
    return true;
}

/// mkdir -p, for the folder part of path.
bool MakeParentFolders(const std::string& path, int& error) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    return true;
}

/// Writes through a temporary file beside the target, so a failure never leaves half a file.
bool WriteWholeFile(const std::string& path, const std::string& text, bool executable,
                    int& error) {
    if (!MakeParentFolders(path, error)) return false;
    std::string temp = path.substr(0, path.rfind('/') + 1) + ".quillet-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) ok = false;
        else done += size_t(wrote);
    }
    if (ok && fchmod(fd, executable ? 0755 : 0644) != 0) ok = false;
    if (!ok) error = errno;
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

/// What lies at a target: nothing, a file Register wrote (it has the marker), anything else.
enum class TargetState { Absent, Ours, Foreign, Unreadable };

TargetState StateOf(const std::string& path, int& error) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return TargetState::Absent;
        error = errno;
        return TargetState::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) return TargetState::Foreign;
    std::string text;
    if (!ReadWholeFile(path, text, error)) return TargetState::Unreadable;
    return text.find(OWNER_MARKER) != std::string::npos ? TargetState::Ours
                                                         : TargetState::Foreign;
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
    struct stat st;
    if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    return QUILLET_SOURCE_DIR "/res/integration/";
}

std::string CShellExtension::DefaultIconPath(const std::string& programPath) {
    std::string installed =
        FolderOf(programPath) + "/../share/icons/hicolor/scalable/apps/quillet.svg";
    struct stat st;
    if (stat(installed.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return installed;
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
        int error = 0;
        if (!ReadWholeFile(source, text, error)) {
            prompt.MessageBox("Can't register the shell extension: the integration file " +
                                  source + " can't be read (" + ErrorText(error) + ").",
                              PromptButtons::Ok, PromptIcon::Stop);
            return false;
        }
        texts.push_back(Substitute(text, m_strProgramPath, file.quoting));
    }
    std::vector<std::string> added, skipped;
    for (size_t i = 0; i < Files().size(); ++i) {
        const IntegrationFile& file = Files()[i];
        std::string target = home + file.pszTarget;
        int error = 0;
        TargetState state = StateOf(target, error);
        if (state == TargetState::Foreign) {  // someone else's entry does the job
            if (file.pszFor != nullptr)
                skipped.push_back(std::string(file.pszFor) + ": " + target);
            continue;
        }
        if (state == TargetState::Unreadable ||
            !WriteWholeFile(target, texts[i], file.bExecutable, error)) {
            prompt.MessageBox("Can't register the shell extension: " + target +
                                  " can't be written (" + ErrorText(error) + ").",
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
        int error = 0;
        TargetState state = StateOf(target, error);
        if (state == TargetState::Absent || state == TargetState::Foreign) continue;
        if (state == TargetState::Ours && unlink(target.c_str()) == 0) {
            ++removed;
            continue;
        }
        if (state == TargetState::Ours) error = errno;
        failures += "\n" + target + " (" + ErrorText(error) + ")";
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
