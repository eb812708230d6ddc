// A launcher for tests: records every launch and answers as told.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "shell/IDesktopLauncher.h"

namespace quillet {

/// The answers a test gives the fake: a launch that works, one that fails without a reason;
/// any other value fails with that errno.
inline constexpr int LAUNCH_OK = 0;
inline constexpr int LAUNCH_FAILED = -1;

class CFakeLauncher : public IDesktopLauncher {
public:
    FsResult OpenUrl(const QUrl& url) override {
        m_aUrls.push_back(url);
        return Answer(m_nOpenResult, url.toString());
    }
    FsResult StartDetached(const QString& program, const QStringList& args,
                           const QString& workDir) override {
        m_aStarts.push_back({program, args, workDir});
        int answer = m_nStartResult;
        if (!m_qStartResults.empty()) {
            answer = m_qStartResults.front();
            m_qStartResults.pop_front();
        }
        return Answer(answer, program);
    }
    QString FindExecutable(const QString& name) override {
        auto it = m_mapPrograms.find(name);
        return it == m_mapPrograms.end() ? QString() : it->second;
    }

    struct Start {
        QString strProgram;
        QStringList aArgs;
        QString strWorkDir;
    };
    int m_nOpenResult = LAUNCH_OK;
    int m_nStartResult = LAUNCH_OK;
    std::deque<int> m_qStartResults;  ///< answers of the next starts, then m_nStartResult
    std::map<QString, QString> m_mapPrograms;
    std::vector<QUrl> m_aUrls;
    std::vector<Start> m_aStarts;

private:
    static FsResult Answer(int answer, const QString& what) {
        const std::string name = what.toStdString();
        if (answer == LAUNCH_OK) return {true};
        if (answer == LAUNCH_FAILED) return FileError(name, "it did not start");
        return FileError(name, answer);
    }
};

}  // namespace quillet
