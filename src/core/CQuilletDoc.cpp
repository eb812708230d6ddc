// The document: reading a folder into the name list and the buffer, applying the edited names
// to disk and reversing the last applied batch.
#include "core/CQuilletDoc.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>

#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "core/JournalFormat.h"
#include "core/CDryRunFolder.h"
#include "core/CRenamePlan.h"
#include "core/IFolderPane.h"
#include "core/NameCase.h"
#include "core/NameSort.h"
#include "editor/NameLine.h"
#include "platform/Blanks.h"
#include "platform/FileIo.h"
#include "platform/IFileSystem.h"
#include "platform/ISettings.h"
#include "platform/IUserPrompt.h"

namespace quillet {

namespace {

constexpr const char* SETTINGS_SECTION = "Settings";
constexpr const char* SETTING_SORT = "Sort";
constexpr const char* SETTING_APPLY_ORDER = "ApplyOrder";
constexpr const char* SETTING_LAST_PATH = "LastPath";

constexpr const char* MSG_APPLY_QUESTION = "Do you want to update all changes in the directory?";
constexpr const char* MSG_LESS_LINES =
    "For some reason there are less lines than in original!\nAborting!";
constexpr const char* MSG_MORE_LINES =
    "For some reason there are more lines than in original!\nAborting!";
constexpr const char* MSG_EMPTY_LINE = "An Empty Line?";
constexpr const char* MSG_NOT_EXIST = "\nfile doesn't exist!";
constexpr const char* MSG_ALREADY_EXIST = "\nfile already exist!";
constexpr const char* MSG_LEFT_AS = "\nwas left as ";
constexpr const char* MSG_NUL_IN_NAME = "\nThe new name holds a NUL byte";

constexpr const char* MSG_JOURNAL_REFUSED =
    "Nothing was renamed: the rename journal cannot be written.\n";
constexpr const char* MSG_JOURNAL_INCOMPLETE =
    "The rename journal could not record this batch to its end.\n";

/// How often a case change tries another temporary name that turned out to be taken.
constexpr int TEMP_NAME_ATTEMPTS = 64;

/// A fresh temporary name for a case change (or, with another prefix, a cycle's break), in
/// the folder of the file.
std::string CaseTempName(const char* prefix = ".quillet-case-") {
    static std::mt19937 random{std::random_device{}()};
    char name[48];
    std::snprintf(name, sizeof name, "%s%08x", prefix, unsigned(random()));
    return name;
}

/// path below folder, as the journal keeps it; a view into path.
std::string_view RelativeTo(const std::string& folder, std::string_view path) {
    std::string_view relative(path);
    if (relative.compare(0, folder.size(), folder) == 0) relative.remove_prefix(folder.size());
    return relative;
}

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

/// A case change goes through a temporary name in the file's folder, chosen before the batch
/// starts so that the journal's plan holds it.
void ChooseCaseTemp(CBatchSteps& steps, CBatchSteps::Step& step) {
    if (!step.bCaseOnly) return;
    std::string sourceFolder, name;
    SplitPath(steps.OldPath(step), sourceFolder, name);
    steps.SetNote(step, sourceFolder + CaseTempName());
}

/// folder + name in one allocation: an apply makes two such paths for every line it renames.
std::string PathIn(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

int SortModeOfCommand(int id) {
    switch (id) {
    case ID_SORT_NATURAL: return SORT_NATURAL;
    case ID_SORT_BY_DATE: return SORT_BY_DATE;
    case ID_SORT_BY_SIZE: return SORT_BY_SIZE;
    case ID_SORT_AS_ON_DISK: return SORT_AS_ON_DISK;
    default: return SORT_BY_NAME;
    }
}

/// A batch's exact-name index lives while the batch runs.
class IndexScope {
public:
    IndexScope(CFolderNameIndex*& slot, IFileSystem& fileSystem)
        : m_Index(fileSystem), m_pSlot(slot), m_pOld(slot) {
        m_pSlot = &m_Index;
    }
    ~IndexScope() { m_pSlot = m_pOld; }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

private:
    CFolderNameIndex m_Index;
    CFolderNameIndex*& m_pSlot;
    CFolderNameIndex* m_pOld;
};

}  // namespace

void CDocTextBuffer::SetModified(bool /*modified*/) {
    // The document is never saved, so it must never count as modified.
    m_pDoc->SetModifiedFlag(false);
}

CQuilletDoc::CQuilletDoc(IFileSystem& fileSystem, IUserPrompt& prompt, ISettings& settings)
    : m_TextBuffer(this), m_FileSystem(fileSystem), m_Prompt(prompt), m_Settings(settings) {
    m_nSortMode = m_Settings.GetInt(SETTINGS_SECTION, SETTING_SORT, SORT_BY_NAME);
    if (m_nSortMode < SORT_BY_NAME || m_nSortMode > SORT_BY_SIZE) m_nSortMode = SORT_BY_NAME;
    // Off unless chosen: by default Apply keeps list order, refusals and all.
    SetApplyOrder(m_Settings.GetInt(SETTINGS_SECTION, SETTING_APPLY_ORDER, 0) == 1
                      ? ApplyOrder::PLAN
                      : ApplyOrder::LIST);
}

CQuilletDoc::~CQuilletDoc() {
    if (!m_strFolder.empty()) m_Settings.SetString(SETTINGS_SECTION, SETTING_LAST_PATH, m_strFolder);
    m_Settings.SetInt(SETTINGS_SECTION, SETTING_SORT, m_nSortMode);
    m_Settings.SetInt(SETTINGS_SECTION, SETTING_APPLY_ORDER, int(m_Plan.Order()));
}

bool CQuilletDoc::OnNewDocument() {
    DeleteContents();
    m_TextBuffer.CreateEmpty(LINEBREAK_DOS);
    return true;
}

void CQuilletDoc::DeleteContents() { m_TextBuffer.Clear(); }

bool CQuilletDoc::LoadFolder(const std::string& path) {
    if (path.empty()) {
        // No folder at all, never the root that appending "/" would make of it.
        m_strFolder.clear();
        ClearNames();
        return false;
    }
    std::string folder = path;  // path may be m_strFolder itself
    if (folder.empty() || folder.back() != '/') folder += '/';
    m_strFolder = folder;

    const CProgressScope progress(m_fnProgress, 1);  // a listing cannot count its steps
    // The names side by side in one block, each becoming a string only once it is in place.
    CNameBlock listed;
    std::vector<DirEntry> subFolders;
    FsResult result = m_FileSystem.ForEachBatch(folder, [&](std::span<const DirName> batch) {
        for (const DirName& entry : batch) {
            if (entry.strName == "." || entry.strName == "..") continue;
            if (entry.bDirectory)
                subFolders.push_back({std::string(entry.strName), true});
            else
                listed.Add(entry.strName);
        }
        return true;
    });
    ClearNames();
    m_aSubFolders.clear();
    m_Plan.Invalidate();  // the names changed without a word from the buffer
    if (!result) return false;
    m_aSubFolders = std::move(subFolders);
    m_aOriginalNames = SortNames(folder, listed);
    listed = CNameBlock();  // gone before the buffer makes its copy of the names
    FillBuffer();
    return true;
}

void CQuilletDoc::ClearNames() {
    // The lines still shown keep their names in the margin: the buffer takes the list over.
    if (m_TextBuffer.ReferenceLines.Shares(m_aOriginalNames))
        m_TextBuffer.ReferenceLines = std::move(m_aOriginalNames);
    m_aOriginalNames.clear();
}

std::string CQuilletDoc::FileOfLine(int line) const {
    if (m_strFolder.empty() || line < 0 || size_t(line) >= m_aOriginalNames.size()) return "";
    return m_strFolder + m_aOriginalNames[size_t(line)];
}

std::vector<std::string> CQuilletDoc::SortNames(const std::string& folder,
                                                const CNameBlock& listed) {
    switch (m_nSortMode) {
    case SORT_AS_ON_DISK: return NamesAsListed(listed);
    case SORT_NATURAL: {
        std::vector<std::string> names = NamesAsListed(listed);
        SortNaturally(names);
        return names;
    }
    case SORT_BY_DATE:
    case SORT_BY_SIZE: {
        // Equal dates or sizes keep the name order. A file whose status cannot be read counts
        // as 0 and comes first rather than vanishing from the list.
        std::vector<std::string> names = NamesSortedByName(listed);
        std::vector<int64_t> keys(names.size(), 0);
        FileStatus status;
        std::string path = folder;  // one buffer for every file's path
        // A status for every file: seconds for a large folder on a slow disk.
        const CProgressScope progress(m_fnProgress, names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            progress.Step(i);
            path.resize(folder.size());
            path += names[i];
            if (!m_FileSystem.Status(path, status)) continue;
            keys[i] = m_nSortMode == SORT_BY_DATE ? status.nModifiedNs : int64_t(status.nSize);
        }
        SortByKeys(names, keys);
        return names;
    }
    default: return NamesSortedByName(listed);
    }
}

void CQuilletDoc::FillBuffer() {
    size_t total = 0;
    for (const std::string& name : m_aOriginalNames) total += name.size() + 2;
    m_strText.clear();
    m_strText.reserve(total);
    for (size_t i = 0; i < m_aOriginalNames.size(); ++i) {
        if (i > 0) m_strText += "\r\n";
        m_strText += m_aOriginalNames[i];
    }
    DeleteContents();
    // Read in place, not copied: a large folder is not held twice.
    m_TextBuffer.ReferenceLines.Share(m_aOriginalNames);
    // The names are joined with CR LF, so that is the break; detecting it instead would
    // split at a line feed inside the first name that holds one.
    m_TextBuffer.LoadFromMemory(m_strText.data(), m_strText.size(), LINEBREAK_DOS);
}

void CQuilletDoc::ReloadFolder() {
    if (m_pFolderPane == nullptr || m_strFolder.empty()) return;
    std::string folder = m_strFolder;
    m_pFolderPane->LoadFolder(folder);
}

bool CQuilletDoc::AskYesNo(const std::string& question) {
    return m_Prompt.MessageBox(question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool CQuilletDoc::CheckLineCount() {
    const size_t lineCount = size_t(m_TextBuffer.LineCount());
    const size_t nameCount = m_aOriginalNames.size();
    if (lineCount < nameCount) {
        m_Prompt.MessageBox(MSG_LESS_LINES);
        return false;
    }
    if (lineCount > nameCount) {
        m_Prompt.MessageBox(MSG_MORE_LINES);
        return false;
    }
    return true;
}

bool CQuilletDoc::NewNameForLine(size_t i, std::string_view& newName) {
    switch (LineOutcome(i, newName)) {
    case LINE_BLANK: m_Prompt.MessageBox(MSG_EMPTY_LINE); return false;
    case LINE_RENAMED: return true;
    case LINE_UNCHANGED: break;
    }
    return false;
}

CQuilletDoc::LineKind CQuilletDoc::LineOutcome(size_t i, std::string_view& newName) {
    const int length = m_TextBuffer.LineLength(int(i));
    if (length == 0) return LINE_UNCHANGED;
    const std::string& oldName = m_aOriginalNames[i];
    std::string_view line(m_TextBuffer.LineText(int(i)), size_t(length));
    if (LineEqualsName(line, oldName)) return LINE_UNCHANGED;
    newName = TrimBlanks(line);
    return newName.empty() ? LINE_BLANK : LINE_RENAMED;
}

void CQuilletDoc::OnApplyChanges() {
    if (!AskYesNo(MSG_APPLY_QUESTION)) return;
    if (m_TextBuffer.LineCount() < 1) return;
    if (!CheckLineCount()) return;
    const size_t nameCount = m_aOriginalNames.size();

    // The whole plan comes first, since the journal holds it before the first move; the
    // empty-line messages keep their places among the moves' messages.
    CBatchSteps steps(m_strFolder);
    std::string_view newName;
    if (m_Plan.Order() == ApplyOrder::PLAN) {
        AddOrderedSteps(steps);
    } else {
        // Room for two names a line of the usual lengths; a longer name grows the block.
        steps.Reserve(nameCount, nameCount * 2 * 40);
        for (size_t i = 0; i < nameCount; ++i) {
            const LineKind outcome = LineOutcome(i, newName);
            if (outcome == LINE_UNCHANGED) continue;
            if (outcome == LINE_BLANK) {
                steps.AddEmptyLine();
                continue;
            }
            const std::string& oldName = m_aOriginalNames[i];
            // The folder is the same on both sides: the names alone decide.
            steps.AddMoveBelow(oldName, newName, IsCaseOnlyChange(oldName, newName));
        }
    }
    if (!RunBatch(BatchKind::APPLY, 0, steps)) return;
    m_TextBuffer.DiscardUndoHistory();
    ReloadFolder();
}

bool CQuilletDoc::DryRunApply(
    const std::function<void(size_t line, std::string_view newName)>& onMove) {
    if (m_TextBuffer.LineCount() < 1) return true;
    if (!CheckLineCount()) return false;
    // The moves' new names are the lines themselves, which stay as they are meanwhile; a path
    // back into the folder stands for the name it leads to.
    std::unordered_map<size_t, std::string> backInFolder;
    CDryRunFolder folder(m_FileSystem, m_strFolder, m_aOriginalNames, m_aSubFolders,
                         [this, &backInFolder](size_t line) {
                             if (!backInFolder.empty()) {
                                 const auto back = backInFolder.find(line);
                                 if (back != backInFolder.end()) return std::string_view(back->second);
                             }
                             return TrimBlanks(std::string_view(
                                 m_TextBuffer.LineText(int(line)),
                                 size_t(m_TextBuffer.LineLength(int(line)))));
                         });
    std::string_view newName;
    for (size_t i = 0; i < m_aOriginalNames.size(); ++i) {
        if (!NewNameForLine(i, newName)) continue;
        const std::string& oldName = m_aOriginalNames[i];
        // Paths are made only for what is said: most lines move and say nothing.
        if (HasNul(newName)) {
            m_Prompt.MessageBox(PathIn(m_strFolder, newName) + MSG_NUL_IN_NAME);
            continue;
        }
        const bool caseOnly = IsCaseOnlyChange(oldName, newName);
        std::string back = NameBackInFolder(newName);
        const int error = !folder.Holds(oldName) ? ENOENT
                          : back.empty()          ? folder.Check(newName, caseOnly)
                                                  : folder.Check(back, caseOnly);
        if (error != 0) {
            ReportFailedMove(PathIn(m_strFolder, oldName), PathIn(m_strFolder, newName),
                             folder.Holds(oldName), error);
            continue;
        }
        if (!back.empty()) backInFolder.emplace(i, std::move(back));
        folder.NoteMoved(oldName, i);
        onMove(i, newName);
    }
    return true;
}

std::string CQuilletDoc::NameBackInFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // A path ending in "/", "." or ".." names a folder, never a file of this one.
    const std::string_view last = path.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return {};
    std::string name = LexicalPath(path);
    if (name.find('/') != std::string::npos) return {};
    // The system walks the path as written: each folder on the way must be there.
    if (!m_FileSystem.Exists(PathIn(m_strFolder, path.substr(0, slash + 1)))) return {};
    return name;
}

void CQuilletDoc::OnUndoWrittenChanges() {
    if (!AskYesNo(MSG_UNDO_QUESTION)) return;
    if (m_pJournal != nullptr) {
        const uint64_t offered = m_aWrittenOld.empty() ? 0 : m_nWrittenBatch;
        ReadWrittenBatch();
        if (m_aWrittenOld.empty()) {
            // The batch offered is still the last (or the journal no longer shows any) but
            // cannot be undone as it stands on disk (cut short, damaged, gone), or another
            // Quillet undid it: its refusal says why, where returning would do nothing without
            // a word. Where another Quillet wrote a later batch, that one is the last, and
            // its refusal says why it cannot be undone.
            std::vector<uint64_t> ids;
            if (offered == 0) return;
            if (!m_pJournal->ListIds(ids) || ids.empty() || ids.back() == offered ||
                m_pJournal->IsUndone(offered))
                UndoJournalBatch(offered, false);
            else
                UndoJournalBatch(ids.back(), false);
            return;
        }
        UndoJournalBatch(m_nWrittenBatch, false);
        return;
    }
    const size_t count = m_aWrittenOld.size();
    if (count < 1) return;
    // The folder of the apply, which need not be the one shown now.
    std::string applyFolder, name;
    SplitPath(m_aWrittenOld.front(), applyFolder, name);
    CBatchSteps steps(applyFolder);
    // Last to first: a chain such as a->x, b->a is undone only when b leaves a first.
    for (size_t k = count; k-- > 0;) {
        const std::string& oldPath = m_aWrittenOld[k];
        const std::string& newPath = m_aWrittenNew[k];
        if (oldPath == newPath) continue;
        steps.AddMove(newPath, oldPath, IsCaseOnlyChange(newPath, oldPath));
    }
    RunBatch(BatchKind::UNDO, 0, steps);
    m_aWrittenOld.clear();
    m_aWrittenNew.clear();
    m_TextBuffer.DiscardUndoHistory();
    ReloadFolder();
}

void CQuilletDoc::AddOrderedSteps(CBatchSteps& steps) {
    const CRenamePlan& plan = m_Plan.Plan();
    std::map<int, std::string> temps;  // line -> the temporary path that breaks its cycle
    for (const CRenamePlan::Step& move : plan.OrderedMoves()) {
        const size_t i = size_t(move.nLine);
        std::string& temp = temps[move.nLine];
        if (move.bToTemp) temp = FreeTempPath(m_strFolder, ".quillet-cycle-");
        const std::string oldPath = move.bFromTemp ? temp : PathIn(m_strFolder, m_aOriginalNames[i]);
        const std::string newPath = move.bToTemp ? temp : PathIn(m_strFolder, plan.Target(i));
        steps.AddMove(oldPath, newPath,
                      !move.bFromTemp && !move.bToTemp && IsCaseOnlyChange(oldPath, newPath));
    }
    for (size_t i = 0; i < plan.LineCount(); ++i) {
        const PlanOutcome outcome = plan.Outcome(i);
        if (!IsRefusal(outcome)) continue;
        if (outcome == PlanOutcome::EMPTY_LINE) {
            steps.AddEmptyLine();
            continue;
        }
        const std::string newPath = PathIn(m_strFolder, plan.Target(i));
        // The line's own fault (a NUL, a length, a character): the move is tried after all
        // the others, so it can take no name they need, and says the system's reason. So is a
        // name found taken in another folder, which may have been freed since it was looked up.
        const bool takenElsewhere =
            outcome == PlanOutcome::TARGET_STAYS && plan.State(i).nOther < 0;
        steps.AddRefused(m_aOriginalNames[i], plan.Target(i),
                         takenElsewhere ? std::string() : PlanRefusal(outcome, newPath),
                         IsCaseOnlyChange(m_aOriginalNames[i], plan.Target(i)));
    }
}

std::string CQuilletDoc::PlanRefusal(PlanOutcome outcome, const std::string& newPath) {
    switch (outcome) {
    case PlanOutcome::DUPLICATE:
    case PlanOutcome::TARGET_STAYS:
    case PlanOutcome::TARGET_LATER:
    case PlanOutcome::TARGET_FOLDER:
    case PlanOutcome::TARGET_HIDDEN:
        // Not tried: the first of two lines asking for one name would get it.
        return newPath + MSG_ALREADY_EXIST;
    default: return {};
    }
}

bool CQuilletDoc::DryRunPlan(
    const std::function<void(size_t line, std::string_view newName)>& onMove) {
    if (m_TextBuffer.LineCount() < 1) return true;
    if (!CheckLineCount()) return false;
    const CRenamePlan& plan = m_Plan.Plan();
    std::unordered_map<size_t, std::string> backInFolder;
    std::optional<CDryRunFolder> folder;
    for (size_t i = 0; i < plan.LineCount(); ++i) {
        const PlanOutcome outcome = plan.Outcome(i);
        if (outcome == PlanOutcome::UNCHANGED) continue;
        // A name taken in another folder is a refusal already: the plan asked the disk.
        if (IsMove(outcome)) {
            onMove(i, plan.Target(i));
        } else if (outcome == PlanOutcome::EMPTY_LINE) {
            m_Prompt.MessageBox(MSG_EMPTY_LINE);
        } else if (IsRefusal(outcome)) {
            const std::string newPath = m_strFolder + plan.Target(i);
            const std::string refusal = PlanRefusal(outcome, newPath);
            if (!refusal.empty()) {
                m_Prompt.MessageBox(refusal);
                continue;
            }
            if (outcome == PlanOutcome::HOLDS_NUL) {
                m_Prompt.MessageBox(PathIn(m_strFolder, plan.Target(i)) + MSG_NUL_IN_NAME);
                continue;
            }
            // Apply tries this move last, after all the others, and passes on the system's
            // answer, which the folder's dry run foretells where the disk tells it (a missing
            // folder, a length, a name taken); elsewhere (a character the volume refuses) the
            // plan's reason stands in for it. Listed only here, as few previews hold such a
            // line.
            if (!folder) {
                // A move back into the folder ("./x") takes the name it leads to.
                folder.emplace(m_FileSystem, m_strFolder, m_aOriginalNames, m_aSubFolders,
                               [&plan, &backInFolder](size_t line) {
                                   const auto back = backInFolder.find(line);
                                   return back != backInFolder.end()
                                              ? std::string_view(back->second)
                                              : std::string_view(plan.Target(line));
                               });
                // As the folder is once every move is made, whatever their order: each name
                // that moves away is free before the new names are taken.
                for (size_t moved = 0; moved < plan.LineCount(); ++moved)
                    if (IsMove(plan.Outcome(moved))) folder->NoteGone(m_aOriginalNames[moved]);
                for (size_t moved = 0; moved < plan.LineCount(); ++moved) {
                    if (!IsMove(plan.Outcome(moved))) continue;
                    if (std::string back = NameBackInFolder(plan.Target(moved)); !back.empty())
                        backInFolder.emplace(moved, std::move(back));
                    folder->NoteCame(moved);
                }
            }
            const std::string& oldName = m_aOriginalNames[i];
            const int error =
                folder->Check(plan.Target(i), IsCaseOnlyChange(oldName, plan.Target(i)));
            if (error != 0)
                ReportFailedMove(PathIn(m_strFolder, oldName), PathIn(m_strFolder, plan.Target(i)),
                                 true, error);
            else
                m_Prompt.MessageBox(newPath + "\n" + plan.Reason(i));
        }
    }
    return true;
}

std::string CQuilletDoc::FreeTempPath(const std::string& folder, const char* prefix) {
    std::string path;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        path = folder + CaseTempName(prefix);
        if (!m_FileSystem.Exists(path)) break;
    }
    return path;
}

bool CQuilletDoc::RunBatch(BatchKind kind, uint64_t undoes, CBatchSteps& steps) {
    const std::string& folder = steps.Folder();
    const size_t moveCount = steps.MoveCount();
    steps.MarkMovesFromBatchTargets();
    CJournalWriter writer;
    // An apply that moves nothing is recorded too: it empties the batch of written changes,
    // also for the next start.
    if (m_pJournal != nullptr && (kind == BatchKind::APPLY || moveCount > 0)) {
        JournalBatch header;
        header.nKind = kind;
        header.nUndoes = undoes;
        header.nTime = int64_t(std::time(nullptr));
        // Where a relative folder leads depends on the folder the program runs in, which a
        // later undo or recovery need not share.
        if (FsResult whole = AbsolutePath(folder, header.strFolder); !whole) {
            m_Prompt.MessageBox(MSG_JOURNAL_REFUSED + whole.strMessage);
            return false;
        }
        // Written straight from the steps, whose names are the plan's: a large batch is not
        // held a second time as moves.
        std::string plan;
        plan.reserve(64 + folder.size() + moveCount * 48);
        AppendPlanHeader(plan, header, moveCount);
        for (BatchStep& step : steps) {
            if (step.IsMessageOnly()) continue;
            ChooseCaseTemp(steps, step);  // before the move is written, so the plan holds it
            const std::string_view temp = steps.Note(step);
            AppendPlanMove(plan, steps.OldName(step), steps.NewName(step),
                           temp.empty() ? std::string_view() : RelativeTo(folder, temp));
        }
        AppendPlanEnd(plan);
        // Never a batch without its record: nothing moves unless the plan is on disk.
        if (FsResult begun = writer.Begin(m_pJournal->Folder(), plan); !begun) {
            m_Prompt.MessageBox(MSG_JOURNAL_REFUSED + begun.strMessage);
            return false;
        }
        m_pWriter = &writer;
        m_strBatchFolder = folder;
    } else {
        for (BatchStep& step : steps)
            if (!step.IsMessageOnly()) ChooseCaseTemp(steps, step);
    }
    {
        const CProgressScope progress(m_fnProgress, steps.Size());
        IndexScope scope(m_pNameIndex, m_FileSystem);
        // Opened once for the whole batch: each move then names its files relative to it.
        const CFolderHandle openFolder(m_FileSystem, folder);
        m_pOpenFolder = &openFolder;
        // The loop does little besides the moves: what moved is gathered after it.
        std::vector<std::string> tempsLeft;  // where each AT_TEMP move left its file, in order
        std::string tempPath;
        size_t k = 0, landed = 0;  // moves tried, and those that left the old name
        for (size_t nStep = 0; nStep < steps.Size(); ++nStep) {
            BatchStep& step = steps[nStep];
            progress.Step(nStep);
            if (step.IsMessageOnly()) {
                m_Prompt.MessageBox(step.bEmptyLine ? std::string(MSG_EMPTY_LINE)
                                                    : std::string(steps.Note(step)));
                continue;
            }
            m_nJournalMove = k;
            m_strPlannedTemp.assign(steps.Note(step));
            // The disk will show the same names whether this move is made or not (a cycle
            // is closed): the moves before it must be on record first.
            if (step.nFilledBy != 0 && m_pWriter != nullptr) m_pWriter->WritePending();
            if (step.nFilledBy != 0 && ParksInTemp(kind) &&
                steps[step.nFilledBy - 1].eOutcome == MoveOutcome::FAILED) {
                // The file never reached the temporary name (another program took it away
                // first, and that failure was said): nothing of the batch is there to move.
                step.eOutcome = MoveOutcome::FAILED;
                if (m_pWriter != nullptr) m_pWriter->NoteOutcome(k, step.eOutcome);
                ++k;
                continue;
            }
            if (!step.bCaseOnly && step.IsByNames()) {
                // The usual move, by the two names below the open folder (each ends in the
                // block's NUL): no path is made unless it fails, as MoveWithChecks would say.
                const FsResult moved = m_FileSystem.MoveNameInFolder(
                    openFolder, steps.OldName(step).data(), steps.NewName(step).data(),
                    m_pNameIndex);
                step.eOutcome = moved ? MoveOutcome::DONE : MoveOutcome::FAILED;
                if (!moved) ReportFailedMove(steps.OldPath(step), steps.NewPath(step), moved.nError);
            } else {
                step.eOutcome = MoveWithChecks(steps.OldPath(step), steps.NewPath(step),
                                               step.bCaseOnly, tempPath);
            }
            if (step.eOutcome == MoveOutcome::AT_TEMP) tempsLeft.push_back(tempPath);
            landed += step.eOutcome != MoveOutcome::FAILED;
            if (m_pWriter != nullptr) m_pWriter->NoteOutcome(k, step.eOutcome);
            ++k;
            // A parked file whose way on failed goes back home. (After the failure's record,
            // so a crash meanwhile never reads this move as made.)
            if (step.eOutcome == MoveOutcome::FAILED && step.nFilledBy != 0 && ParksInTemp(kind))
                PutBackParked(steps, nStep);
        }
        m_pOpenFolder = nullptr;
        if (kind == BatchKind::APPLY) {
            m_aWrittenOld.clear();
            m_aWrittenNew.clear();
        }
        // Only what moved is recorded, so an undo never touches a file the apply left.
        if (kind == BatchKind::APPLY && m_bKeepWrittenBatch) {
            m_aWrittenOld.reserve(landed);
            m_aWrittenNew.reserve(landed);
            auto temp = tempsLeft.begin();
            for (const BatchStep& step : steps) {
                if (step.IsMessageOnly() || step.eOutcome == MoveOutcome::FAILED) continue;
                m_aWrittenOld.push_back(steps.OldPath(step));
                m_aWrittenNew.push_back(step.eOutcome == MoveOutcome::DONE ? steps.NewPath(step)
                                                                          : std::move(*temp++));
            }
        }
    }
    m_strPlannedTemp.clear();
    if (m_pWriter != nullptr) {
        m_pWriter = nullptr;
        if (FsResult closed = writer.Close(); !closed)
            m_Prompt.MessageBox(MSG_JOURNAL_INCOMPLETE + closed.strMessage);
    }
    m_nWrittenBatch = writer.Id();
    return true;
}

void CQuilletDoc::PutBackParked(CBatchSteps& steps, size_t nStep) {
    const size_t nFiller = steps[nStep].nFilledBy - 1;
    BatchStep& filler = steps[nFiller];
    if (filler.eOutcome != MoveOutcome::DONE) return;
    const std::string parked = steps.OldPath(steps[nStep]);
    const std::string home = steps.OldPath(filler);
    if (!MoveOne(parked, home)) {
        m_Prompt.MessageBox(home + MSG_LEFT_AS + parked);
        return;
    }
    // Back where it was: the batch of written changes and the journal leave it out.
    filler.eOutcome = MoveOutcome::FAILED;
    if (m_pWriter == nullptr) return;
    size_t move = 0;  // the journal counts moves, not the messages between them
    for (size_t i = 0; i < nFiller; ++i) move += !steps[i].IsMessageOnly();
    m_pWriter->NoteOutcome(move, MoveOutcome::FAILED);
}

bool CQuilletDoc::ParksInTemp(BatchKind kind) const {
    return kind == BatchKind::UNDO || m_Plan.Order() == ApplyOrder::PLAN;
}

bool CQuilletDoc::RenameFile(const std::string& oldPath, const std::string& newPath,
                             bool caseOnly) {
    std::string tempPath;
    if (m_pNameIndex != nullptr)
        return MoveWithChecks(oldPath, newPath, caseOnly, tempPath) == MoveOutcome::DONE;
    IndexScope scope(m_pNameIndex, m_FileSystem);  // a rename of its own, outside a batch
    return MoveWithChecks(oldPath, newPath, caseOnly, tempPath) == MoveOutcome::DONE;
}

bool CQuilletDoc::FileExists(const std::string& path) { return m_FileSystem.Exists(path); }

MoveOutcome CQuilletDoc::MoveWithChecks(const std::string& oldPath, const std::string& newPath,
                                        bool caseOnly, std::string& tempPath) {
    if (HasNul(newPath)) {
        // The system call would see the path cut at the NUL: another name entirely.
        m_Prompt.MessageBox(newPath + MSG_NUL_IN_NAME);
        return MoveOutcome::FAILED;
    }
    if (!caseOnly) {
        // The move refuses a missing source and a taken target by itself, so the checks are
        // made only when it failed: one system call for a rename that works.
        const FsResult moved = MoveOne(oldPath, newPath);
        if (moved) return MoveOutcome::DONE;
        ReportFailedMove(oldPath, newPath, moved.nError);
        return MoveOutcome::FAILED;
    }

    if (!FileExists(oldPath)) {
        // Missing, or out of reach: a folder without search permission hides it as well.
        FileStatus status;
        const FsResult looked = m_FileSystem.Status(oldPath, status);
        ReportFailedMove(oldPath, newPath, false, looked ? ENOENT : looked.nError);
        return MoveOutcome::FAILED;
    }
    // The new spelling "exists" as the file itself where the file system folds case; it is
    // another file only when the folder lists that spelling.
    if (FileExists(newPath) && m_pNameIndex->Contains(newPath)) {
        m_Prompt.MessageBox(newPath + MSG_ALREADY_EXIST);
        return MoveOutcome::FAILED;
    }
    return MoveCaseOnly(oldPath, newPath, tempPath);
}

FsResult CQuilletDoc::MoveOne(const std::string& oldPath, const std::string& newPath) {
    if (m_pOpenFolder != nullptr)
        return m_FileSystem.MoveInFolder(*m_pOpenFolder, oldPath, newPath, m_pNameIndex);
    return m_FileSystem.Move(oldPath, newPath, m_pNameIndex);
}

MoveOutcome CQuilletDoc::MoveCaseOnly(const std::string& oldPath, const std::string& newPath,
                                      std::string& tempPath) {
    // A no-replace move to another spelling of the same name is refused where the file system
    // folds case; two moves through a free name in the same folder are not.
    std::string folder, name;
    SplitPath(oldPath, folder, name);
    FsResult moved;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        if (attempt == 0 && !m_strPlannedTemp.empty()) {
            tempPath = m_strPlannedTemp;  // the name the journal's plan holds
        } else {
            tempPath = folder + CaseTempName();
            // The journal must know the name before a file can be left under it.
            if (m_pWriter != nullptr)
                m_pWriter->NoteTemp(m_nJournalMove,
                                    std::string(RelativeTo(m_strBatchFolder, tempPath)));
        }
        moved = MoveOne(oldPath, tempPath);
        if (moved || moved.nError != EEXIST) break;
    }
    if (!moved) {
        ReportFailedMove(oldPath, newPath, moved.nError);
        return MoveOutcome::FAILED;
    }
    moved = MoveOne(tempPath, newPath);
    if (moved) return MoveOutcome::DONE;
    const int error = moved.nError;
    if (MoveOne(tempPath, oldPath)) {
        ReportFailedMove(oldPath, newPath, error);
        return MoveOutcome::FAILED;
    }
    // Neither forward nor back: the user must learn where the file is; the batch keeps it, so
    // Undo can still reverse it.
    m_Prompt.MessageBox(oldPath + MSG_LEFT_AS + tempPath);
    return MoveOutcome::AT_TEMP;
}

void CQuilletDoc::ReportFailedMove(const std::string& oldPath, const std::string& newPath,
                                   bool oldExists, int error) {
    // A file in a folder that lost its search permission cannot be looked up either, but it
    // is there: the system's reason is said.
    if (!oldExists && error != EACCES) {
        m_Prompt.MessageBox(oldPath + MSG_NOT_EXIST);
    } else if (error == EEXIST) {
        m_Prompt.MessageBox(newPath + MSG_ALREADY_EXIST);
    } else {
        // Any other failure is said with the system's reason, never passed over in silence.
        m_Prompt.MessageBox(newPath + "\n" + std::strerror(error));
    }
}

bool CQuilletDoc::OnCommand(int id) {
    switch (id) {
    case ID_RELOAD:
        ReloadFolder();
        return true;
    case ID_SORT_BY_NAME:
        m_nSortMode = SORT_BY_NAME;
        ReloadFolder();
        return true;
    case ID_SORT_AS_ON_DISK:
        m_nSortMode = SORT_AS_ON_DISK;
        ReloadFolder();
        return true;
    case ID_SORT_NATURAL:
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_SIZE:
        m_nSortMode = SortModeOfCommand(id);
        ReloadFolder();
        return true;
    case ID_APPLY_CHANGES:
        OnApplyChanges();
        return true;
    case ID_UNDO_WRITTEN_CHANGES:
        OnUndoWrittenChanges();
        return true;
    case ID_APPLY_ORDER:
        SetApplyOrder(m_Plan.Order() == ApplyOrder::PLAN ? ApplyOrder::LIST : ApplyOrder::PLAN);
        return true;
    default:
        return false;
    }
}

bool CQuilletDoc::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_RELOAD:
    case ID_APPLY_CHANGES:
        state.bEnabled = true;
        return true;
    case ID_SORT_BY_NAME:
        state.bEnabled = true;
        state.bChecked = m_nSortMode == SORT_BY_NAME;
        return true;
    case ID_APPLY_ORDER:
        state.bEnabled = true;
        state.bChecked = m_Plan.Order() == ApplyOrder::PLAN;
        return true;
    case ID_SORT_AS_ON_DISK:
        state.bEnabled = true;
        state.bChecked = m_nSortMode == SORT_AS_ON_DISK;
        return true;
    case ID_SORT_NATURAL:
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_SIZE:
        state.bEnabled = true;
        state.bChecked = m_nSortMode == SortModeOfCommand(id);
        return true;
    case ID_UNDO_WRITTEN_CHANGES:
        state.bEnabled = !m_aWrittenOld.empty();
        return true;
    default:
        return false;
    }
}

}  // namespace quillet
