// The current file's facts, each read on first use.
#include "meta/CFileFacts.h"

#include <sys/stat.h>

#include "meta/PhotoTags.h"

namespace quillet {

CFileFacts::CFileFacts() : m_pPhoto(std::make_unique<CPhotoTags>()) {}
CFileFacts::~CFileFacts() = default;

void CFileFacts::SetFile(const std::string& path) {
    if (path == m_strPath) return;
    m_strPath = path;
    m_bStatusRead = m_bHaveStatus = false;
    // Only what was read for the last file is cleared: a run over 100,000 names whose script
    // asks for no tags must not make them anew for every name.
    if (m_bPhotoRead) m_pPhoto = std::make_unique<CPhotoTags>();
    if (m_bAudioRead) m_Audio = AudioTagValues();
    m_bPhotoRead = m_bAudioRead = false;
}

void CFileFacts::ReadStatus() {
    if (m_bStatusRead) return;
    m_bStatusRead = true;
    struct stat st;
    // A name holding NUL cannot be a path; stat would read a shorter one.
    if (m_strPath.empty() || m_strPath.find('\0') != std::string::npos) return;
    if (stat(m_strPath.c_str(), &st) != 0 && lstat(m_strPath.c_str(), &st) != 0) return;
    m_bHaveStatus = true;
    m_nSize = uint64_t(st.st_size);
    m_tModified = st.st_mtime;
}

std::optional<uint64_t> CFileFacts::Size() {
    ReadStatus();
    if (!m_bHaveStatus) return std::nullopt;
    return m_nSize;
}

std::optional<std::time_t> CFileFacts::ModifiedTime() {
    ReadStatus();
    if (!m_bHaveStatus) return std::nullopt;
    return m_tModified;
}

const CPhotoTags& CFileFacts::Photo() {
    if (!m_bPhotoRead) {
        m_bPhotoRead = true;
        if (!m_strPath.empty() && m_strPath.find('\0') == std::string::npos) m_pPhoto->Read(m_strPath);
    }
    return *m_pPhoto;
}

const AudioTagValues& CFileFacts::Audio() {
    if (!m_bAudioRead) {
        m_bAudioRead = true;
        if (!m_strPath.empty() && m_strPath.find('\0') == std::string::npos)
            ReadAudioTags(m_strPath, m_Audio);
    }
    return m_Audio;
}

}  // namespace quillet
