// Runs the interpreter on arbitrary bytes: no input may crash it or keep it from asking Stop.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/IMessagePump.h"
#include "script/CBasic.h"
#include "script/IOutputSink.h"
#include "script/IStopPoller.h"

namespace {

class CCountingSink : public quillet::IOutputSink {
public:
    void AddLine(const std::string& line) override { m_nBytes += line.size(); }
    std::size_t m_nBytes = 0;
};

/// Stops every run at the first question, so endless scripts end after 1001 statements.
class CImpatientPoller : public quillet::IStopPoller {
public:
    bool IsStopRequested() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t nSize) {
    static CCountingSink s_sink;
    static CImpatientPoller s_poller;
    static quillet::CNullMessagePump s_pump;
    static quillet::CBasic s_basic;
    static bool s_bSetUp = false;
    if (!s_bSetUp) {
        s_bSetUp = true;
        s_basic.SetOutputSink(&s_sink);
        s_basic.SetStopPoller(&s_poller);
        s_basic.SetMessagePump(&s_pump);
        s_basic.RegisterFunction("TestFunction", 3,
                                 [](const std::string&, quillet::ScriptValue& result,
                                    std::span<const quillet::ScriptValue>) {
                                     result.SetInteger(0);
                                 });
    }
    std::string strScript(reinterpret_cast<const char*>(pData), nSize);
    s_basic.Reset();
    s_basic.SetVariableInt("FileCount", 2);
    s_basic.SetVariableInt("FileNumber", 1);
    s_basic.SetVariableString("FileName", "photo 01");
    s_basic.SetVariableString("FileExt", "jpg");
    // Twice without Reset: the second run meets what the first left on its stacks.
    s_basic.Run(strScript);
    s_basic.SetVariableInt("FileNumber", 2);
    s_basic.Run(strScript);
    (void)s_basic.GetVariableString("FileName");
    return 0;
}
