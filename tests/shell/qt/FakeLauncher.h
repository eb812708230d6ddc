// A launcher for tests: records every launch and answers as told.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "shell/IDesktopLauncher.h"

namespace quillet {

class CFakeLauncher : public IDesktopLauncher {
public:
    LaunchResult OpenUrl(const QUrl& url) override {
        m_aUrls.push_back(url);
        return m_nOpenResult;
    }
    LaunchResult StartDetached(const QString& program, const QStringList& args,
                               const QString& workDir) override {
        m_aStarts.push_back({program, args, workDir});
        if (m_qStartResults.empty()) return m_nStartResult;
        LaunchResult result = m_qStartResults.front();
        m_qStartResults.pop_front();
        return result;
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
    LaunchResult m_nOpenResult = LAUNCH_OK;
    LaunchResult m_nStartResult = LAUNCH_OK;
    std::deque<LaunchResult> m_qStartResults;  ///< answers of the next starts, then m_nStartResult
    std::map<QString, QString> m_mapPrograms;
    std::vector<QUrl> m_aUrls;
    std::vector<Start> m_aStarts;
};

}  // namespace quillet
