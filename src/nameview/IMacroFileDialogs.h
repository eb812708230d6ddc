// The save and open dialogs of the macro commands, so tests can answer them with a path.
#pragma once

#include <string>

namespace quillet {

/// The filter of both dialogs, in the dialog's own syntax on this platform.
inline constexpr const char* MACRO_FILE_FILTER = "Macro Files (*.mkr);;All Files (*.*)";
inline constexpr const char* MACRO_FILE_SUFFIX = "mkr";

class IMacroFileDialogs {
public:
    virtual ~IMacroFileDialogs() = default;
    /// Asks where to save a macro (confirming before an existing file is replaced);
    /// false when the user cancels.
    virtual bool AskSavePath(std::string& path) = 0;
    /// Asks for an existing macro file; false when the user cancels.
    virtual bool AskOpenPath(std::string& path) = 0;
};

}  // namespace quillet
