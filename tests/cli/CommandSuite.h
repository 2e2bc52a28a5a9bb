#pragma once

// The set-up every command suite shares: before each test a fresh file environment, the built
// command line ready to run in it (`m_lumeno`) and a copy of the demo QIP folder (`m_root`, not
// yet stored as the root); after it, everything gone. A suite that prepares more defines init()
// and calls CommandSuite::init() first.

#include "tests/cli/CommandRun.h"
#include "tests/support/OrdinaryUser.h"

#include <QObject>

#include <memory>

class CommandSuite : public QObject
{
    Q_OBJECT

protected slots:
    void init()
    {
        m_env = std::make_unique<FileEnvironment>();
        m_lumeno = std::make_unique<CommandRunner>(*m_env);
        m_root = m_env->copyDemoQip();
    }

    void cleanup()
    {
        OrdinaryUser::unlockFolders(m_env->root()); // a test may have closed a folder
        m_lumeno.reset();
        m_env.reset();
    }

protected:
    std::unique_ptr<FileEnvironment> m_env;
    std::unique_ptr<CommandRunner> m_lumeno;
    QString m_root;
};
