// What the name editor hands to the Dided Edoved dialog, and the library of saved scripts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IFileSystem.h"

namespace quillet {

/// The script the name editor starts with: five lines, CR LF between them, none after the last.
inline constexpr const char* SCRIPT_DEFAULT_TEXT =
    "/*This is a Basic-like tiny interpreter\r\n"
    "it runs this script for every file name in the folder\r\n"
    "You can access the file name using FileName variable\r\n"
    "and the extension using FileExt variable\r\n"
    "*/";
/// The name of a script that was never saved.
inline constexpr const char* SCRIPT_NEW_NAME = "New Script";
/// How many of the names the dialog's "Test Input" box starts with.
inline constexpr int SCRIPT_TEST_INPUT_LINES = 7;
/// Every saved script is a file of this extension in the script folder.
inline constexpr const char* SCRIPT_FILE_EXTENSION = ".txt";

/// Line i of a list of names, read in place (valid while the list is unchanged), so a large
/// list need not be copied into strings first.
using NameLineAt = std::function<std::string_view(size_t nLine)>;

/// Every line with blanks removed at both ends, each followed by CR LF, then the trailing
/// white space of the whole removed (so the last CR LF goes, and empty lines at the end too).
std::string BuildNamesText(const std::vector<std::string>& aLines);
std::string BuildNamesText(size_t nCount, const NameLineAt& lineAt);
/// How many lines BuildNamesText(nCount, lineAt) has, without making it: the lines that are
/// blank at the end go. Where no line holds CR LF, its line i is TrimBlanks(lineAt(i)).
size_t NamesTextLineCount(size_t nCount, const NameLineAt& lineAt);
/// The same for the first SCRIPT_TEST_INPUT_LINES lines only.
std::string BuildTestInput(const std::vector<std::string>& aLines);

/// The result of a script run over BuildNamesText(aLines) with every line that came back equal
/// to its trimmed name given its untrimmed name again, so a script renames no name it did not
/// change. A name holding a CR is left trimmed: the buffer would split it into two lines.
std::string RestoreUntouchedNames(const std::vector<std::string>& aLines,
                                  std::string_view strResult);
/// The same over nCount lines read in place; gives strResult itself back when no line needs
/// its untrimmed name, so the result is not copied for nothing.
std::string RestoreUntouchedNames(size_t nCount, const NameLineAt& lineAt,
                                  std::string strResult);

/// False when a script named strName would not be one file inside the script folder: the name
/// holds "/" or NUL, or is "." or "..".
bool IsValidScriptName(std::string_view strName);
/// What the user is told when a script name is refused.
inline constexpr const char* SCRIPT_INVALID_NAME_MESSAGE =
    "Invalid script name\nA script name cannot contain '/' and cannot be '.' or '..'.";

/// Sorts ascending by lower-cased copies compared byte by byte; equal ones keep their order.
void SortScriptNames(std::vector<std::string>& aNames);
/// The saved scripts of a folder: every entry that is not a folder and whose name ends in
/// ".txt", sorted with SortScriptNames. A folder that cannot be read gives none.
std::vector<std::string> ListScriptFiles(IFileSystem& fileSystem, const std::string& strFolder);

/// The per-user script folder: $XDG_DATA_HOME (when it is an absolute path, else
/// ~/.local/share) followed by "Ashgrove/Quillet/Scripts/".
std::string UserScriptFolder();
/// The script folder of a program file: "Scripts/" beside it when that folder exists (a
/// portable copy), else UserScriptFolder(), which is created when missing (failures are left
/// to the first save, which then reports it). Ends in "/".
std::string DefaultScriptFolder(const std::string& strProgramPath);

}  // namespace quillet
