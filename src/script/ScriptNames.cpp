// What the name editor hands to the Dided Edoved dialog, and the library of saved scripts.
#include "script/ScriptNames.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Blanks.h"
#include "platform/FileIo.h"
#include "script/ScriptText.h"

namespace quillet {

namespace {

std::string BuildText(size_t nCount, const NameLineAt& lineAt) {
    std::string text;
    for (size_t i = 0; i < nCount; ++i) {
        text += TrimBlanks(lineAt(i));
        text += "\r\n";
    }
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

NameLineAt LinesOf(const std::vector<std::string>& aLines) {
    return [&aLines](size_t i) { return std::string_view(aLines[i]); };
}

/// Whether the result's line i, which came from name, gets its untrimmed name back.
bool IsRestored(std::string_view name, std::string_view line) {
    return name.size() != line.size() && name.find('\r') == std::string_view::npos &&
           TrimBlanks(name) == line;
}

bool EndsWith(const std::string& str, std::string_view suffix) {
    return str.size() >= suffix.size() &&
           str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string BuildNamesText(const std::vector<std::string>& aLines) {
    return BuildText(aLines.size(), LinesOf(aLines));
}

std::string BuildNamesText(size_t nCount, const NameLineAt& lineAt) {
    return BuildText(nCount, lineAt);
}

size_t NamesTextLineCount(size_t nCount, const NameLineAt& lineAt) {
    while (nCount > 0 && TrimBlanks(lineAt(nCount - 1)).empty()) --nCount;
    return nCount;
}

std::string BuildTestInput(const std::vector<std::string>& aLines) {
    return BuildText(std::min<size_t>(aLines.size(), SCRIPT_TEST_INPUT_LINES), LinesOf(aLines));
}

std::string RestoreUntouchedNames(const std::vector<std::string>& aLines,
                                  std::string_view strResult) {
    return RestoreUntouchedNames(aLines.size(), LinesOf(aLines), std::string(strResult));
}

std::string RestoreUntouchedNames(size_t nCount, const NameLineAt& lineAt,
                                  std::string strResult) {
    // The result's lines, each with its break; the last one has none.
    auto forEachLine = [&](auto&& onLine) {
        size_t nStart = 0;
        for (size_t i = 0;; ++i) {
            const size_t nBreak = strResult.find("\r\n", nStart);
            const std::string_view line =
                std::string_view(strResult).substr(nStart, nBreak - nStart);
            if (!onLine(i, line, nBreak == std::string::npos)) return;
            if (nBreak == std::string::npos) return;
            nStart = nBreak + 2;
        }
    };
    bool bAny = false;
    forEachLine([&](size_t i, std::string_view line, bool) {
        bAny = i < nCount && IsRestored(lineAt(i), line);
        return !bAny;
    });
    if (!bAny) return strResult;

    std::string text;
    text.reserve(strResult.size());
    forEachLine([&](size_t i, std::string_view line, bool bLast) {
        const std::string_view name = i < nCount ? lineAt(i) : std::string_view();
        text += i < nCount && IsRestored(name, line) ? name : line;
        if (!bLast) text += "\r\n";
        return true;
    });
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
