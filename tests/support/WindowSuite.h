#pragma once

#include "tests/support/TestEnvironment.h"

#include <QMetaType>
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

// Creates the windows as the program does at start (the preview pages too, as the program
// builds them right after the splash is drawn), shows the main window and forgets what start-up
// showed and played. NotYetBuilt leaves the pages to their first need, as when a box of the
// main window's creation is read past the splash's time and the main window shows before them.
enum class PreviewPages { Built, NotYetBuilt };
Q_DECLARE_METATYPE(PreviewPages)
void startProgram(TestEnvironment &env, PreviewPages pages = PreviewPages::Built);
