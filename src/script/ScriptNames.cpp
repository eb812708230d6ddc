// What the name editor hands to the Dided Edoved dialog, and the library of saved scripts.
#include "script/ScriptNames.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Blanks.h"
#include "platform/FileIo.h"
#include "script/ScriptText.h"

namespace quillet {

namespace {

std::string BuildText(const std::vector<std::string>& aLines, size_t nCount) {
    std::string text;
    for (size_t i = 0; i < nCount && i < aLines.size(); ++i) {
        text += TrimBlanks(aLines[i]);
        text += "\r\n";
    }
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

bool EndsWith(const std::string& str, std::string_view suffix) {
    return str.size() >= suffix.size() &&
           str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string BuildNamesText(const std::vector<std::string>& aLines) {
    return BuildText(aLines, aLines.size());
}

std::string BuildTestInput(const std::vector<std::string>& aLines) {
    return BuildText(aLines, SCRIPT_TEST_INPUT_LINES);
}

std::string RestoreUntouchedNames(const std::vector<std::string>& aLines,
                                  std::string_view strResult) {
    std::string text;
    text.reserve(strResult.size());
    size_t nStart = 0;
    for (size_t i = 0;; ++i) {
        const size_t nBreak = strResult.find("\r\n", nStart);
        const std::string_view line = strResult.substr(nStart, nBreak - nStart);
        const bool bRestore = i < aLines.size() && aLines[i].size() != line.size() &&
                              aLines[i].find('\r') == std::string::npos &&
                              TrimBlanks(aLines[i]) == line;
        text += bRestore ? std::string_view(aLines[i]) : line;
        if (nBreak == std::string_view::npos) break;
        text += "\r\n";
        nStart = nBreak + 2;
    }
    return text;
}

bool IsValidScriptName(std::string_view strName) {
    // The name becomes part of a path: a "/" would reach outside the folder, and a NUL would
    // cut the path short at the system call.
    if (strName.find('/') != std::string_view::npos) return false;
    if (strName.find('\0') != std::string_view::npos) return false;
    return strName != "." && strName != "..";
}

void SortScriptNames(std::vector<std::string>& aNames) {
    std::vector<std::pair<std::string, std::string>> aKeyed;
    aKeyed.reserve(aNames.size());
    for (std::string& name : aNames)
        aKeyed.emplace_back(scripttext::ToLower(name), std::move(name));
    // std::string compares its bytes as unsigned char, so this is byte order.
    std::stable_sort(aKeyed.begin(), aKeyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    aNames.clear();
    for (auto& keyed : aKeyed) aNames.push_back(std::move(keyed.second));
}

std::vector<std::string> ListScriptFiles(IFileSystem& fileSystem, const std::string& strFolder) {
    std::vector<DirEntry> aEntries;
    std::vector<std::string> aNames;
    if (!fileSystem.ListFolder(strFolder, aEntries)) return aNames;
    for (const DirEntry& entry : aEntries) {
        if (entry.bDirectory || entry.strName.empty()) continue;
        if (entry.strName == "." || entry.strName == "..") continue;
        if (!EndsWith(entry.strName, SCRIPT_FILE_EXTENSION)) continue;
        aNames.push_back(entry.strName);
    }
    SortScriptNames(aNames);
    return aNames;
}

std::string UserScriptFolder() {
    return XdgDataHome() + "Ashgrove/Quillet/Scripts/";
}

std::string DefaultScriptFolder(const std::string& strProgramPath) {
    size_t nSlash = strProgramPath.rfind('/');
    if (nSlash != std::string::npos) {
        std::string portable = strProgramPath.substr(0, nSlash + 1) + "Scripts/";
        if (IsFolder(portable)) return portable;
    }
    std::string folder = UserScriptFolder();
    // 0777 less the umask, as mkdir -p makes it; a folder that cannot be made
    // shows as an empty list.
    MakeFolders(folder, 0777);
    return folder;
}

}  // namespace quillet
