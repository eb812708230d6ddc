// The orders of the name list: by name, natural, and by a number per name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CNameBlock.h"

namespace quillet {

/// The block's names as strings, in the order listed.
std::vector<std::string> NamesAsListed(const CNameBlock& names);

/// The block's names as strings, sorted by their lower-cased copies (LowerCaseName) compared
/// byte for byte as unsigned values, a name before every longer name it begins; names equal
/// that way keep the order listed, as an exchange sort of adjacent pairs leaves them.
std::vector<std::string> NamesSortedByName(const CNameBlock& names);

/// Compares two lower-cased names with each run of digits taken by its value ("photo2" before
/// "photo10"); negative, 0 or positive. Runs equal in value ("01", "1") compare equal.
int CompareNaturally(const std::string& lowerA, const std::string& lowerB);

/// Sorts names naturally, case-insensitive as the name order; names equal that way keep the
/// name order, then the order as read. Stable, O(n log n) comparisons.
void SortNaturally(std::vector<std::string>& names);

/// Sorts names by keys[i] (the key of names[i]), smallest first; names with equal keys keep
/// their order. keys must have one key per name.
void SortByKeys(std::vector<std::string>& names, const std::vector<int64_t>& keys);

}  // namespace quillet
