#pragma once

#include "tests/support/TestEnvironment.h"

#include <QObject>
#include <memory>

// The set-up every window suite shares: each test function runs in a fresh TestEnvironment
// (`m_env`); after it the windows are destroyed and the environment is restored. A suite that
// prepares more before each test defines its own init() and calls WindowSuite::init() first;
// likewise for cleanup().
class WindowSuite : public QObject
{
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<TestEnvironment> m_env;
};

// Creates the windows as the program does at start, shows the main window and forgets what
// start-up showed and played.
void startProgram(TestEnvironment &env);
