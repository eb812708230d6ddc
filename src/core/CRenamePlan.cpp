// The rename plan: every changed line's outcome, from the name list, the lines and the folder's
// listing, kept current by working out again only the lines a change can reach.
#include "core/CRenamePlan.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <unordered_set>

#include "core/NameCase.h"
#include "editor/NameLine.h"
#include "platform/Blanks.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

/// The longest name one path component may have on Linux.
constexpr size_t NAME_LIMIT = 255;

std::string LineNumber(int line) { return std::to_string(line + 1); }

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

std::string LexicalPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out.empty() ? "." : out;
}

bool IsRefusal(PlanOutcome outcome) {
    return outcome != PlanOutcome::UNCHANGED && !IsMove(outcome);
}

LineRequest RequestOfLine(std::string_view line, std::string_view oldName,
                          std::string_view& newName) {
    if (line.empty() || LineEqualsName(line, oldName)) return LineRequest::NONE;
    newName = TrimBlanks(line);
    return newName.empty() ? LineRequest::BLANK : LineRequest::NAME;
}

std::string_view CRenamePlan::Key(std::string_view name) {
    if (!m_Rules.bFoldsCase) return name;
    LowerCaseNameInto(name, m_strKey);
    return m_strKey;
}

int CRenamePlan::Probe(std::string_view name, bool make) {
    const std::string_view key = Key(name);
    const size_t hash = std::hash<std::string_view>()(key);
    const uint32_t tag = uint32_t(hash >> 32) | 1u;  // never 0, the mark of an empty bucket
    const size_t mask = m_aBuckets.size() - 1;
    size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Bucket& bucket = m_aBuckets[at];
        if (bucket.nTag == 0) break;
        // The tag spares most visits to a slot's key, which lies elsewhere in memory.
        if (bucket.nTag == tag && m_aSlots[size_t(bucket.nSlot)].strKey == key) return bucket.nSlot;
    }
    if (!make) return -1;
    if ((m_aSlots.size() + 1) * 2 > m_aBuckets.size()) {
        Rehash(m_aBuckets.size() * 2);
        return Probe(name, true);
    }
    const int slot = int(m_aSlots.size());
    m_aBuckets[at] = {tag, slot};
    Slot& made = m_aSlots.emplace_back();
    made.strKey.assign(key);
    made.nTag = tag;
    return slot;
}

void CRenamePlan::Rehash(size_t buckets) {
    m_aBuckets.assign(buckets, Bucket());
    const size_t mask = buckets - 1;
    for (size_t slot = 0; slot < m_aSlots.size(); ++slot) {
        size_t at = std::hash<std::string_view>()(m_aSlots[slot].strKey) & mask;
        while (m_aBuckets[at].nTag != 0) at = (at + 1) & mask;
        m_aBuckets[at] = {m_aSlots[slot].nTag, int(slot)};
    }
}

const CRenamePlan::LineState& CRenamePlan::State(size_t i) const {
    static const LineState none;
    return i < m_aState.size() ? m_aState[i] : none;
}

const std::string& CRenamePlan::Target(size_t i) const {
    static const std::string none;
    return i < m_aTarget.size() ? m_aTarget[i] : none;
}

void CRenamePlan::Compute(const std::string& folder, const std::vector<std::string>& names,
                          const std::vector<DirEntry>& others,
                          const std::vector<std::string_view>& lines, const FsNameRules& rules,
                          ApplyOrder order) {
    m_strFolder = folder;
    m_aNames = names;
    m_Rules = rules;
    m_nOrder = order;
    const size_t count = names.size();
    m_aSlots.clear();
    m_aSlots.reserve(count * 2 + 16);
    size_t buckets = 64;
    while (buckets < (count * 2 + others.size()) * 2) buckets *= 2;
    m_aBuckets.assign(buckets, Bucket());
    m_aNameSlot.assign(count, -1);
    m_aTargetSlot.assign(count, -1);
    m_aTarget.assign(count, std::string());
    m_aKind.assign(count, PlanOutcome::UNCHANGED);
    m_aBad.assign(count, 0);
    m_aState.assign(count, LineState());
    m_aStamp.assign(count, 0);
    m_aOnPath.assign(count, 0);
    m_nRound = 0;
    m_nWalk = 0;
    m_mapFolders.clear();
    m_nConflicts = 0;

    for (size_t i = 0; i < count; ++i) {
        const int slot = Probe(names[i], true);
        m_aSlots[size_t(slot)].nOwner = int(i);
        m_aNameSlot[i] = slot;
    }
    // Every folder holds these two, so a line resolving to one of them asks for a folder.
    for (const char* folder : {".", ".."})
        m_aSlots[size_t(Probe(folder, true))].nListed = LISTED_FOLDER;
    for (const DirEntry& entry : others) {
        if (entry.strName.empty() || entry.strName == "." || entry.strName == "..") continue;
        Slot& slot = m_aSlots[size_t(Probe(entry.strName, true))];
        if (slot.nOwner >= 0) continue;
        slot.nListed = entry.bDirectory            ? LISTED_FOLDER
                       : entry.strName[0] == '.'   ? LISTED_HIDDEN
                                                   : LISTED_FILE;
    }
    for (size_t i = 0; i < count; ++i) {
        Classify(i, i < lines.size() ? lines[i] : std::string_view());
        if (m_aTargetSlot[i] >= 0) AddAsker(i);
    }
    ComputeAll();
}

std::vector<DirEntry> CRenamePlan::EntriesNotIn(const std::vector<DirEntry>& listing,
                                               const std::vector<std::string>& names) {
    std::unordered_set<std::string_view> listed(names.begin(), names.end());
    std::vector<DirEntry> others;
    for (const DirEntry& entry : listing) {
        if (entry.strName == "." || entry.strName == "..") continue;
        if (entry.bDirectory || listed.count(entry.strName) == 0) others.push_back(entry);
    }
    return others;
}

void CRenamePlan::Classify(size_t i, std::string_view text) {
    m_aTargetSlot[i] = -1;
    m_aTarget[i].clear();
    m_aBad[i] = 0;
    std::string_view newName;
    switch (RequestOfLine(text, m_aNames[i], newName)) {
    case LineRequest::NONE:
        // An emptied line is passed over by Apply without a word, as a line left alone is.
        m_aKind[i] = PlanOutcome::UNCHANGED;
        return;
    case LineRequest::BLANK:
        m_aKind[i] = PlanOutcome::EMPTY_LINE;
        return;
    case LineRequest::NAME: break;
    }
    m_aTarget[i].assign(newName);
    PlanOutcome kind = PlanOutcome::RENAME;
    std::string_view resolved = newName;  // the name asked for, once the path is resolved
    std::string resolvedPath;
    std::string_view first;
    if (newName.find('\0') != std::string_view::npos) {
        kind = PlanOutcome::HOLDS_NUL;
    } else if (m_strFolder.size() + newName.size() >= size_t(PATH_MAX)) {
        kind = PlanOutcome::TOO_LONG;
    } else {
        std::string_view rest = newName;
        while (kind == PlanOutcome::RENAME || kind == PlanOutcome::INTO_FOLDER) {
            size_t slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            char bad = 0;
            if (part.size() > NAME_LIMIT) {
                kind = PlanOutcome::TOO_LONG;
            } else if (m_Rules.bWindowsNames && BreaksWindowsNames(part, bad)) {
                kind = PlanOutcome::BAD_CHARACTER;
                m_aBad[i] = bad;
            }
            if (slash == std::string_view::npos) break;
            if (kind == PlanOutcome::RENAME) kind = PlanOutcome::INTO_FOLDER;
            rest = rest.substr(slash + 1);
        }
        // Only a path can hold "." or ".."; plain names are asked for as they are.
        if (kind == PlanOutcome::INTO_FOLDER ||
            (kind == PlanOutcome::RENAME && (newName == "." || newName == ".."))) {
            resolvedPath = LexicalPath(newName);
            // A path ending in ".." names a folder above, whichever it is.
            if (resolvedPath.ends_with("/..")) resolvedPath = "..";
            resolved = resolvedPath;
            const size_t slash = resolved.find('/');
            kind = slash == std::string_view::npos ? PlanOutcome::RENAME : PlanOutcome::INTO_FOLDER;
            first = resolved.substr(0, slash);
        }
        if (kind == PlanOutcome::INTO_FOLDER && first != "..") {
            const int slot = Probe(first, false);
            if (slot < 0 || m_aSlots[size_t(slot)].nListed != LISTED_FOLDER)
                kind = PlanOutcome::NO_FOLDER;
        }
        if (IsMove(kind) && !HasFolderOf(newName)) kind = PlanOutcome::NO_FOLDER;
    }
    m_aKind[i] = kind;
    if (IsMove(kind)) m_aTargetSlot[i] = Probe(resolved, true);
    if (kind == PlanOutcome::INTO_FOLDER) LookBelow(m_aSlots[size_t(m_aTargetSlot[i])], resolved);
}

bool CRenamePlan::HasFolderOf(std::string_view path) {
    // The system walks the path as written, so every folder before its last part must be
    // there ("nosub/../b" is not "b"), and one ending in "/" or "." names that folder itself,
    // which a file cannot take: what is before the last "/" must be a folder.
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || m_strFolder.empty()) return true;
    // Asked once per folder: a script that files every name by year names a few folders.
    const auto [known, added] = m_mapFolders.try_emplace(std::string(path.substr(0, slash)));
    if (added) {
        FileKind kind;
        known->second = KindOfFile(m_strFolder + known->first, kind, Links::Follow) &&
                        kind == FileKind::Folder;
    }
    return known->second;
}

void CRenamePlan::LookBelow(Slot& slot, std::string_view path) {
    if (slot.bLookedBelow || m_strFolder.empty()) return;
    slot.bLookedBelow = true;
    FileKind kind;
    if (!KindOfFile(m_strFolder + std::string(path), kind, Links::Stop)) return;
    slot.nListed = kind == FileKind::Folder ? LISTED_FOLDER : LISTED_FILE;
}

void CRenamePlan::AddAsker(size_t i) {
    Slot& slot = m_aSlots[size_t(m_aTargetSlot[i])];
    const int line = int(i);
    if (slot.nFirst < 0) {
        slot.nFirst = line;
    } else if (line < slot.nFirst) {
        slot.aMore.insert(slot.aMore.begin(), slot.nFirst);
        slot.nFirst = line;
    } else {
        slot.aMore.insert(std::lower_bound(slot.aMore.begin(), slot.aMore.end(), line), line);
    }
}

void CRenamePlan::RemoveAsker(size_t i) {
    Slot& slot = m_aSlots[size_t(m_aTargetSlot[i])];
    const int line = int(i);
    if (slot.nFirst == line) {
        if (slot.aMore.empty()) {
            slot.nFirst = -1;
        } else {
            slot.nFirst = slot.aMore.front();
            slot.aMore.erase(slot.aMore.begin());
        }
        return;
    }
    auto it = std::lower_bound(slot.aMore.begin(), slot.aMore.end(), line);
    if (it != slot.aMore.end() && *it == line) slot.aMore.erase(it);
}

template <typename F>
void CRenamePlan::ForEachAsker(const Slot& slot, F&& f) const {
    if (slot.nFirst < 0) return;
    f(slot.nFirst);
    for (int line : slot.aMore) f(line);
}

bool CRenamePlan::SetState(size_t i, const LineState& state) {
    LineState& now = m_aState[i];
    if (now.nOutcome == state.nOutcome && now.nOther == state.nOther && now.cBad == state.cBad)
        return false;
    m_nConflicts -= IsRefusal(now.nOutcome) ? 1 : 0;
    m_nConflicts += IsRefusal(state.nOutcome) ? 1 : 0;
    now = state;
    return true;
}

void CRenamePlan::ComputeAll() {
    const size_t count = m_aNames.size();
    if (m_nOrder == ApplyOrder::LIST) {
        // A line depends only on lines above it.
        for (size_t i = 0; i < count; ++i) SetState(i, EvaluateList(i));
        return;
    }
    ++m_nRound;
    std::vector<int> changed;
    for (size_t i = 0; i < count; ++i)
        if (m_aStamp[i] != m_nRound) Walk(i, changed);
}

void CRenamePlan::SetOrder(ApplyOrder order) {
    if (order == m_nOrder) return;
    m_nOrder = order;
    ComputeAll();
}

bool CRenamePlan::IsPathToItself(size_t i) const {
    // Only a plain name that differs in case is a rename of the file to its own name; through
    // a path the move finds its target taken, by the file itself.
    return m_aTarget[i].find('/') != std::string::npos;
}

CRenamePlan::LineState CRenamePlan::EvaluateList(size_t i) const {
    const PlanOutcome kind = m_aKind[i];
    if (!IsMove(kind)) return {kind, -1, m_aBad[i]};
    const int targetSlot = m_aTargetSlot[i];
    const Slot& target = m_aSlots[size_t(targetSlot)];
    if (target.nListed == LISTED_FOLDER) return {PlanOutcome::TARGET_FOLDER, -1, 0};
    if (target.nListed == LISTED_HIDDEN) return {PlanOutcome::TARGET_HIDDEN, -1, 0};
    if (target.nListed == LISTED_FILE) return {PlanOutcome::TARGET_STAYS, -1, 0};
    const int owner = target.nOwner;
    // A line above that got this name holds it now. Only the first asker after the name's
    // owner can have got it: those before the owner find it still taken, those after that
    // first one find it taken by it. So a name that thousands of lines ask for costs no scan.
    int first = target.nFirst;
    if (first >= 0 && first <= owner) {
        const auto after = std::upper_bound(target.aMore.begin(), target.aMore.end(), owner);
        first = after == target.aMore.end() ? -1 : *after;
    }
    const int earlier =
        first >= 0 && first < int(i) && IsMove(m_aState[size_t(first)].nOutcome) ? first : -1;
    if (earlier >= 0) return {PlanOutcome::DUPLICATE, earlier, 0};
    if (owner == int(i) && IsPathToItself(i)) return {PlanOutcome::TARGET_STAYS, owner, 0};
    if (owner < 0 || owner == int(i)) return {kind, -1, 0};
    const bool ownerLeaves = IsMove(m_aState[size_t(owner)].nOutcome) &&
                             m_aTargetSlot[size_t(owner)] != targetSlot;
    if (owner > int(i)) {
        // Whether the owner asks to move is its line's own affair, known without its outcome.
        const bool ownerAsks = IsMove(m_aKind[size_t(owner)]) &&
                               m_aTargetSlot[size_t(owner)] != targetSlot;
        return {ownerAsks ? PlanOutcome::TARGET_LATER : PlanOutcome::TARGET_STAYS, owner, 0};
    }
    if (ownerLeaves) return {kind, -1, 0};
    return {PlanOutcome::TARGET_STAYS, owner, 0};
}

bool CRenamePlan::LocalState(size_t i, LineState& state, int& next) const {
    const PlanOutcome kind = m_aKind[i];
    state = {kind, -1, m_aBad[i]};
    if (!IsMove(kind)) return true;
    const Slot& target = m_aSlots[size_t(m_aTargetSlot[i])];
    if (target.Askers() > 1) {
        state = {PlanOutcome::DUPLICATE, target.nFirst == int(i) ? target.aMore.front()
                                                                  : target.nFirst, 0};
        return true;
    }
    if (target.nListed != LISTED_NONE) {
        state = {target.nListed == LISTED_FOLDER   ? PlanOutcome::TARGET_FOLDER
                 : target.nListed == LISTED_HIDDEN ? PlanOutcome::TARGET_HIDDEN
                                                   : PlanOutcome::TARGET_STAYS,
                 -1, 0};
        return true;
    }
    if (target.nOwner == int(i) && IsPathToItself(i)) {
        state = {PlanOutcome::TARGET_STAYS, int(i), 0};
        return true;
    }
    if (target.nOwner < 0 || target.nOwner == int(i)) return true;
    next = target.nOwner;
    return false;
}

void CRenamePlan::Walk(size_t start, std::vector<int>& changed) {
    // Each line asks for at most one name, held by at most one line, so the lines form chains
    // that end in a free name, in a line that stays, or in a cycle, which a temporary name
    // breaks: every line of a chain shares its end's fate.
    std::vector<int> path;
    ++m_nWalk;
    int line = int(start);
    bool cycle = false;
    while (true) {
        if (m_aStamp[size_t(line)] == m_nRound) break;  // settled this round
        if (m_aOnPath[size_t(line)] == m_nWalk) {
            cycle = true;
            break;
        }
        LineState state;
        int next = -1;
        if (LocalState(size_t(line), state, next)) {
            m_aStamp[size_t(line)] = m_nRound;
            if (SetState(size_t(line), state)) changed.push_back(line);
            break;
        }
        path.push_back(line);
        m_aOnPath[size_t(line)] = m_nWalk;
        line = next;
    }
    for (size_t k = path.size(); k-- > 0;) {
        const size_t at = size_t(path[k]);
        LineState state{m_aKind[at], -1, 0};
        if (!cycle) {
            const int next = m_aSlots[size_t(m_aTargetSlot[at])].nOwner;
            if (!IsMove(m_aState[size_t(next)].nOutcome)) state = {PlanOutcome::TARGET_STAYS, next, 0};
        }
        m_aStamp[at] = m_nRound;
        if (SetState(at, state)) changed.push_back(int(at));
    }
}

void CRenamePlan::Propagate(std::vector<int>& roots) {
    if (m_nOrder == ApplyOrder::PLAN) {
        ++m_nRound;
        std::deque<int> queue(roots.begin(), roots.end());
        std::vector<int> changed;
        while (!queue.empty()) {
            const int line = queue.front();
            queue.pop_front();
            if (m_aStamp[size_t(line)] == m_nRound) continue;
            changed.clear();
            Walk(size_t(line), changed);
            // The lines that ask for a changed line's name follow it.
            for (int at : changed)
                ForEachAsker(m_aSlots[size_t(m_aNameSlot[size_t(at)])],
                             [&](int asker) { queue.push_back(asker); });
        }
        return;
    }
    // List order: lines depend on lines above them, so the lowest pending line goes first.
    std::set<int> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const int line = *pending.begin();
        pending.erase(pending.begin());
        const bool moved = IsMove(m_aState[size_t(line)].nOutcome);
        SetState(size_t(line), EvaluateList(size_t(line)));
        if (IsMove(m_aState[size_t(line)].nOutcome) == moved) continue;
        ForEachAsker(m_aSlots[size_t(m_aNameSlot[size_t(line)])],
                     [&](int asker) { pending.insert(asker); });
        if (const int target = m_aTargetSlot[size_t(line)]; target >= 0)
            ForEachAsker(m_aSlots[size_t(target)], [&](int asker) {
                if (asker > line) pending.insert(asker);
            });
    }
}

void CRenamePlan::UpdateLine(size_t i, std::string_view text) {
    if (i >= m_aNames.size()) return;
    const int oldSlot = m_aTargetSlot[i];
    const PlanOutcome oldKind = m_aKind[i];
    const char oldBad = m_aBad[i];
    const bool wasMove = IsMove(m_aState[i].nOutcome);
    if (oldSlot >= 0) RemoveAsker(i);
    Classify(i, text);
    const int newSlot = m_aTargetSlot[i];
    if (newSlot >= 0) AddAsker(i);
    // A name nobody has or asks for stays in the table: typing leaves a slot per new name,
    // which the next read of the folder clears.
    if (oldKind == m_aKind[i] && oldSlot == newSlot && oldBad == m_aBad[i]) return;

    std::vector<int> roots{int(i)};
    // A change of case only keeps the name taken, for the lines that ask for it.
    ForEachAsker(m_aSlots[size_t(m_aNameSlot[i])], [&](int line) { roots.push_back(line); });
    // Of the other lines asking for the name line i left or took, only some can change with
    // it, and an edit that joins thousands of lines asking for one name must not work them all
    // out again. In list order a line looks only further up, and only at the line that got the
    // name first: the lines below i change only when i held the name (a change of whether it
    // does is followed by Propagate). In the resolved order every asker names the lowest one,
    // and the lowest names the next: all change only when i is or was the lowest.
    auto addAskersAfter = [&](int slot) {
        const Slot& askers = m_aSlots[size_t(slot)];
        if (askers.nFirst < 0) return;
        const bool below = m_nOrder == ApplyOrder::LIST ? wasMove : askers.nFirst >= int(i);
        if (m_nOrder == ApplyOrder::PLAN || (below && askers.nFirst > int(i)))
            roots.push_back(askers.nFirst);
        if (!below) return;
        roots.insert(roots.end(),
                     std::upper_bound(askers.aMore.begin(), askers.aMore.end(), int(i)),
                     askers.aMore.end());
    };
    if (oldSlot >= 0 && oldSlot != newSlot) addAskersAfter(oldSlot);
    if (newSlot >= 0) addAskersAfter(newSlot);
    Propagate(roots);
}

int CRenamePlan::NextConflict(int from) const {
    // A scan: it runs once per key press of the user, not per edit.
    const int count = int(m_aState.size());
    if (m_nConflicts == 0 || count == 0) return -1;
    int line = std::clamp(from, -1, count - 1);
    for (int step = 0; step < count; ++step) {
        line = line + 1 < count ? line + 1 : 0;
        if (IsRefusal(m_aState[size_t(line)].nOutcome)) return line;
    }
    return -1;
}

std::string CRenamePlan::Reason(size_t i) const {
    const LineState& state = State(i);
    const std::string& target = Target(i);
    const std::string fsName = m_Rules.strType.empty() ? "this folder's file system"
                                                        : "the " + m_Rules.strType + " file system";
    switch (state.nOutcome) {
    case PlanOutcome::UNCHANGED: return {};
    case PlanOutcome::RENAME: return "Will be renamed to " + Quoted(target) + ".";
    case PlanOutcome::INTO_FOLDER:
        return "Moves the file into another folder: " + Quoted(target) + ".";
    case PlanOutcome::EMPTY_LINE: return "The line holds only blanks; the file keeps its name.";
    case PlanOutcome::HOLDS_NUL: return "The new name holds a NUL byte, which no name may hold.";
    case PlanOutcome::TOO_LONG:
        return "The new name is too long: a name may have at most 255 bytes, a path at most " +
               std::to_string(PATH_MAX - 1) + ".";
    case PlanOutcome::BAD_CHARACTER:
        if (state.cBad == 0)
            return "The new name ends in a dot or a blank, which " + fsName + " does not allow.";
        return std::string("The new name holds \"") + state.cBad + "\", which " + fsName +
               " does not allow.";
    case PlanOutcome::NO_FOLDER:
        return "There is no such sub-folder to move the file into: " + Quoted(target) + ".";
    case PlanOutcome::DUPLICATE:
        return "Line " + LineNumber(state.nOther) + " gets the same new name " + Quoted(target) +
               ".";
    case PlanOutcome::TARGET_STAYS:
        if (state.nOther == int(i)) return Quoted(target) + " is this file's own name.";
        if (state.nOther < 0)
            return Quoted(target) + " is taken by a file that is not in the list.";
        return Quoted(target) + " is taken by the file of line " + LineNumber(state.nOther) +
               ", which keeps its name.";
    case PlanOutcome::TARGET_LATER:
        return Quoted(target) + " is still taken when this line's turn comes: the file of line " +
               LineNumber(state.nOther) +
               " is due to move only after it (Resolve Swaps and Chains orders the moves).";
    case PlanOutcome::TARGET_FOLDER: return Quoted(target) + " is a sub-folder.";
    case PlanOutcome::TARGET_HIDDEN: return Quoted(target) + " is taken by a hidden file.";
    }
    return {};
}

std::vector<CRenamePlan::Step> CRenamePlan::OrderedMoves() const {
    const size_t count = m_aNames.size();
    std::vector<Step> steps;
    std::vector<char> done(count, 0), queued(count, 0), inTemp(count, 0), seen(count, 0);
    std::deque<int> ready;
    auto moves = [&](size_t i) { return IsMove(m_aState[i].nOutcome); };
    // The line whose move frees line i's target, or -1.
    auto blocker = [&](size_t i) {
        if (m_aTargetSlot[i] < 0) return -1;
        const int owner = m_aSlots[size_t(m_aTargetSlot[i])].nOwner;
        if (owner < 0 || owner == int(i)) return -1;
        return moves(size_t(owner)) ? owner : -1;
    };
    auto release = [&](size_t freed) {
        ForEachAsker(m_aSlots[size_t(m_aNameSlot[freed])], [&](int asker) {
            const size_t at = size_t(asker);
            if (asker != int(freed) && moves(at) && !done[at] && !queued[at]) {
                queued[at] = 1;
                ready.push_back(asker);
            }
        });
    };
    for (size_t i = 0; i < count; ++i) {
        if (moves(i) && blocker(i) < 0) {
            queued[i] = 1;
            ready.push_back(int(i));
        }
    }
    size_t scan = 0;
    while (true) {
        while (!ready.empty()) {
            const size_t at = size_t(ready.front());
            ready.pop_front();
            steps.push_back({int(at), inTemp[at] != 0, false});
            done[at] = 1;
            release(at);
        }
        while (scan < count && (!moves(scan) || done[scan] || inTemp[scan])) ++scan;
        if (scan >= count) break;
        // What is left waits on a cycle: follow the chain into it and park one of its lines.
        int line = int(scan);
        while (line >= 0 && !seen[size_t(line)]) {
            seen[size_t(line)] = 1;
            line = blocker(size_t(line));
        }
        if (line < 0) break;  // cannot happen: every waiting line has a waiting blocker
        steps.push_back({line, false, true});
        inTemp[size_t(line)] = 1;
        release(size_t(line));
    }
    return steps;
}

}  // namespace quillet
