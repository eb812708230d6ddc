// The file-fact functions of the script language, as host functions of the interpreter.
#include "meta/FileFactFunctions.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "meta/CFileFacts.h"
#include "meta/PhotoTags.h"
#include "script/CBasic.h"

namespace quillet {

namespace {

/// The one argument of these functions must be a String.
const std::string& StringArgument(const std::string& strName, std::span<const ScriptValue> aParams,
                                  const char* pszWhat) {
    if (aParams.empty() || !aParams[0].IsString())
        throw std::runtime_error("(" + strName + ") The " + pszWhat + " must be a string");
    return aParams[0].m_strString;
}

}  // namespace

const std::vector<std::string>& FileFactFunctionNames() {
    static const std::vector<std::string> names = {"FileSize", "FileDate", "PhotoDate",
                                                   "PhotoTag", "AudioTag"};
    return names;
}

std::string FormatTime(const std::tm& time, const std::string& format) {
    if (format.empty()) return "";
    // The C locale's names, not the user's: the window's toolkit switches the C library to the
    // user's language and the command line does not, and both must give the same names.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strftime gives 0 both for an empty result and for one that does not fit: grow a few
    // times, then give up on formats that make pages of text.
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::string out(size, '\0');
        const size_t n = strftime_l(out.data(), out.size(), format.c_str(), &time, cLocale);
        if (n > 0) {
            out.resize(n);
            return out;
        }
    }
    return "";
}

bool ParseExifTime(const std::string& text, std::tm& time) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int fields = std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &year, &month, &day,
                                   &hour, &minute, &second);
    if (fields != 3 && fields != 6) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60 || hour < 0 || minute < 0 || second < 0)
        return false;
    time = std::tm{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    // The camera's wall-clock time is formatted as it stands; timegm only fills in the
    // weekday and the day of the year for %a, %A and %j, without any time-zone shift.
    std::tm copy = time;
    const std::time_t t = timegm(&copy);
    if (t != std::time_t(-1) && copy.tm_mday == day) {
        time.tm_wday = copy.tm_wday;
        time.tm_yday = copy.tm_yday;
    }
    time.tm_isdst = 0;
    return true;
}

void RegisterFileFactFunctions(CBasic& basic, CFileFacts& facts) {
    basic.RegisterFunction("FileSize", 0,
                           [&facts](const std::string&, ScriptValue& result,
                                    std::span<const ScriptValue>) {
                               // A String: sizes outgrow the language's 32-bit Integer.
                               std::optional<uint64_t> size = facts.Size();
                               result.SetString(size ? std::to_string(*size) : "");
                           });
    basic.RegisterFunction("FileDate", 1,
                           [&facts](const std::string& strName, ScriptValue& result,
                                    std::span<const ScriptValue> aParams) {
                               const std::string& format = StringArgument(strName, aParams, "format");
                               std::optional<std::time_t> modified = facts.ModifiedTime();
                               std::tm local{};
                               if (!modified || localtime_r(&*modified, &local) == nullptr) {
                                   result.SetString("");
                                   return;
                               }
                               result.SetString(FormatTime(local, format));
                           });
    basic.RegisterFunction("PhotoDate", 1,
                           [&facts](const std::string& strName, ScriptValue& result,
                                    std::span<const ScriptValue> aParams) {
                               const std::string& format = StringArgument(strName, aParams, "format");
                               std::tm taken{};
                               if (!ParseExifTime(facts.Photo().DateTaken(), taken)) {
                                   result.SetString("");
                                   return;
                               }
                               result.SetString(FormatTime(taken, format));
                           });
    basic.RegisterFunction("PhotoTag", 1,
                           [&facts](const std::string& strName, ScriptValue& result,
                                    std::span<const ScriptValue> aParams) {
                               const std::string& key = StringArgument(strName, aParams, "key");
                               result.SetString(facts.Photo().Value(key));
                           });
    basic.RegisterFunction("AudioTag", 1,
                           [&facts](const std::string& strName, ScriptValue& result,
                                    std::span<const ScriptValue> aParams) {
                               const std::string& name = StringArgument(strName, aParams, "tag name");
                               result.SetString(facts.Audio().Value(name));
                           });
}

}  // namespace quillet
