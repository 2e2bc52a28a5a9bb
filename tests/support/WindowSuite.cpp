/*
 * Runs the per-test set-up of window suites: init makes a fresh environment and points QIP search
 * inside it, and cleanup undoes both.
 */
#include "tests/support/WindowSuite.h"

#include "app/Forms.h"
#include "app/Unit2.h"
#include "engine/QipSearch.h"

#include <QTest>

void WindowSuite::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The windows search for QIP in a home of the test's own, never in this machine's.
    engine::QipSearchPlaces places;
    places.home = m_env->root() + QStringLiteral("/home");
    places.mountTable = m_env->root() + QStringLiteral("/mounts");
    engine::setQipSearchPlacesForTesting(places);
}

void WindowSuite::cleanup()
{
    destroyForms();
    engine::setQipSearchPlacesForTesting(std::nullopt);
    // Reset last, after the windows that may still call its hooks are destroyed.
    m_env.reset();
}

void startProgram(TestEnvironment &env, PreviewPages pages)
{
    createForms();
    if (pages == PreviewPages::Built)
        Form2->buildPreviewPages();
    Form2->show();
    if (!QTest::qWaitForWindowExposed(Form2))
        QTest::qFail("the main window is not exposed", __FILE__, __LINE__);
    // Clearing after the show leaves a test only what its own actions cause.
    env.dialogs().clear();
    env.clearSounds();
}
