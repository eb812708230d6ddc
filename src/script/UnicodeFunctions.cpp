// Each function takes one String and gives it cleaned; a text that is not UTF-8 comes back as
// it went in, as the name editor leaves such a line.
#include "script/UnicodeFunctions.h"

#include <stdexcept>

#include "platform/UnicodeText.h"
#include "script/CBasic.h"

namespace quillet {

namespace {

using Transform = bool (*)(std::string_view, std::string&);

struct UnicodeFunction {
    const char* pszName;
    Transform fnTransform;
};

const UnicodeFunction FUNCTIONS[] = {
    {"NFC", unicode::ToNfc},
    {"NFD", unicode::ToNfd},
    {"RemoveAccents", unicode::RemoveAccents},
    {"ToAscii", unicode::ToAscii},
    {"SafeName", unicode::SafeWindowsName},
};

}  // namespace

const std::vector<std::string>& UnicodeFunctionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const UnicodeFunction& function : FUNCTIONS) all.emplace_back(function.pszName);
        return all;
    }();
    return names;
}

void RegisterUnicodeFunctions(CBasic& basic) {
    for (const UnicodeFunction& function : FUNCTIONS) {
        const Transform transform = function.fnTransform;
        basic.RegisterFunction(function.pszName, 1,
                               [transform](const std::string& strName, ScriptValue& result,
                                           std::span<const ScriptValue> aParams) {
                                   if (aParams.empty() || !aParams[0].IsString())
                                       throw std::runtime_error("(" + strName +
                                                                ") The argument must be a string");
                                   std::string out;
                                   transform(aParams[0].m_strString, out);
                                   result.SetString(std::move(out));
                               });
    }
}

}  // namespace quillet
