// Applies one script to every name of a list: one interpreter run per name, with progress lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/IStopPoller.h"
#include "script/ScriptNames.h"

namespace quillet {

class CBasic;
class IMessagePump;
class IOutputSink;
class IUserPrompt;

class CScriptRunner : public IStopPoller {
public:
    /// Run Script works on all names and must succeed everywhere; Test Run Script only shows.
    enum class Finish { RunScript, TestRun };

    struct Result {
        std::string strText;     ///< the new names, CR LF between them (see Finish)
        bool bSucceeded = true;  ///< no script error in any file
        int nProcessed = 0;      ///< files whose new name is in strText
        bool bStopped = false;   ///< the Stop request ended the loop
        bool bTerminated = false;
    };

    /// Registers itself as the interpreter's stop poller and the output as its sink, and the
    /// regular-expression functions (CRegexFunctions) as host functions.
    CScriptRunner(CBasic& basic, IOutputSink& output);
    ~CScriptRunner() override;
    CScriptRunner(const CScriptRunner&) = delete;
    CScriptRunner& operator=(const CScriptRunner&) = delete;

    /// Drained before every file and inside long scripts, so a Stop request can arrive.
    void SetMessagePump(IMessagePump* pump);
    /// Beeps when Run Script fails.
    void SetUserPrompt(IUserPrompt* prompt) { m_pPrompt = prompt; }
    /// Told (files done, file count) once before the first file and after every file, so a
    /// window can show how far a run is.
    using ProgressCallback = std::function<void(int nDone, int nCount)>;
    void SetProgressCallback(ProgressCallback fnProgress) { m_fnProgress = std::move(fnProgress); }
    /// Told the index of a line just before the script's run over it first calls a host
    /// function, so host functions can learn which file the line stands for; a run that calls
    /// none does not tell, so a batch whose script reads no file fact costs nothing for them.
    using LineCallback = std::function<void(int nIndex)>;
    void SetBeforeEachLine(LineCallback fnBefore) { m_fnBeforeLine = std::move(fnBefore); }

    /// The Stop button: only sets the flag; the loop notices it before the next file.
    void RequestStop() { m_bStopRequested = true; }
    /// Drains pending events, then answers whether Stop was requested.
    bool IsStopRequested() override;
    bool IsRunning() const { return m_bRunning; }

    /// Runs scriptText once per line of source (lines split at CR LF).
    Result RunOverNames(const std::string& source, const std::string& scriptText, Finish finish);
    /// The same over nCount lines read in place, as the lines of a source text that is not
    /// made; no line may hold CR LF.
    Result RunOverNames(size_t nCount, const NameLineAt& lineAt, const std::string& scriptText,
                        Finish finish);

    /// Lines of text split at CR LF; a last line is kept only when it is not empty.
    static std::vector<std::string> SplitLines(const std::string& text);
    /// The line of text at at, as SplitLines gives it, into line (when not null); at moves
    /// past its break. False at the end.
    static bool NextLine(const std::string& text, size_t& at, std::string* line);
    /// "FileName" and "FileExt" of a line: split at its last dot.
    static void SplitName(std::string_view line, std::string_view& name, std::string_view& ext);
    /// Appends the new name: name and ext joined with a dot when ext is not empty or the input
    /// line ended with a dot, so a script that changes nothing changes no name.
    static void AppendName(std::string& out, std::string_view line, std::string_view name,
                           std::string_view ext);
    /// The sample host function scripts may call: TestFunction(a, b, c) gives 0.
    static void RegisterTestFunction(CBasic& basic);

private:
    /// The loop of both RunOverNames: nextLine(line) gives the lines in order; inputBytes,
    /// their size, tells how much room the result text is given at once.
    template <typename LineSource>
    Result Run(int count, size_t inputBytes, LineSource&& nextLine, const std::string& scriptText,
               Finish finish);
    void Write(const char* codeAndText);
    void Write(const std::string& codeAndText);

    CBasic& m_Basic;
    IOutputSink& m_Output;
    IMessagePump* m_pPump = nullptr;
    IUserPrompt* m_pPrompt = nullptr;
    ProgressCallback m_fnProgress;
    LineCallback m_fnBeforeLine;
    bool m_bStopRequested = false;
    bool m_bRunning = false;
};

}  // namespace quillet
