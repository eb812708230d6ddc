// What the document asks of the folder pane: read a folder again (with the pane's wait cursor).
#pragma once

#include <string>

namespace quillet {

class IFolderPane {
public:
    virtual ~IFolderPane() = default;
    /// Reads the folder into the document through CQuilletDoc::LoadFolder; false if the
    /// folder cannot be listed.
    virtual bool LoadFolder(const std::string& path) = 0;
};

}  // namespace quillet
