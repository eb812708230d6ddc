// The scripts' Unicode functions NFC, NFD, RemoveAccents, ToAscii and SafeName: host
// functions with the meaning of the name editor's Unicode commands.
#pragma once

#include <string>
#include <vector>

namespace quillet {

class CBasic;

/// The functions' names, for the script editor's keywords.
const std::vector<std::string>& UnicodeFunctionNames();
/// Registers the five functions in basic.
void RegisterUnicodeFunctions(CBasic& basic);

}  // namespace quillet
