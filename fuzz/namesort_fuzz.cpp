// Sorts lists of names of arbitrary bytes by name and checks the order against its meaning: a
// stable sort by the lower-cased copies. Each name is a byte that says how much of the name
// before it to keep (so that long runs share long beginnings), a byte with its new length,
// and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/NameCase.h"
#include "core/NameSort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t nSize) {
    std::vector<std::string> listed;
    std::string previous;
    for (size_t at = 0; at + 2 <= nSize;) {
        const size_t kept = std::min<size_t>(pData[at], previous.size());
        const size_t added = std::min<size_t>(pData[at + 1] % 64, nSize - at - 2);
        at += 2;
        std::string name = previous.substr(0, kept);
        name.append(reinterpret_cast<const char*>(pData + at), added);
        at += added;
        listed.push_back(name);
        previous = std::move(name);
    }
    quillet::CNameBlock block;
    for (const std::string& name : listed) block.Add(name);
    const std::vector<std::string> sorted = quillet::NamesSortedByName(block);
    std::stable_sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return quillet::LowerCaseName(a) < quillet::LowerCaseName(b);
    });
    if (sorted != listed) std::abort();
    return 0;
}
