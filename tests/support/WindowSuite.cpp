#include "tests/support/WindowSuite.h"

#include "app/Forms.h"
#include "app/Unit2.h"

#include <QTest>

void WindowSuite::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void WindowSuite::cleanup()
{
    destroyForms();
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
    env.dialogs().clear();
    env.clearSounds();
}
