/*
 * Stands in for the program's modal boxes during tests. Every call first records a Box through
 * record(), and dialogs that need an answer then dequeue one the test scripted beforehand. Folder
 * and file dialogs take std::optional answers, where nullopt cancels; questions take a button text
 * that is mapped to its index. A dialog opened with its queue empty fails the running test and
 * returns as if cancelled, so a test must enqueue its answers before the code that opens the
 * dialogs runs.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QTest>

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Box &box : m_boxes)
        result << box.text;
    return result;
}

QStringList ScriptedDialogs::texts(Box::Kind kind) const
{
    QStringList result;
    for (const Box &box : m_boxes)
        if (box.kind == kind)
            result << box.text;
    return result;
}

// The box is appended before the callback runs, so boxes() already holds it while the callback
// inspects state.
void ScriptedDialogs::record(Box box)
{
    m_boxes << box;
    if (m_onBox)
        m_onBox(m_boxes.last());
}

void ScriptedDialogs::message(const QString &title, const QString &text)
{
    record({Box::Message, title, text, {}, {}});
}

void ScriptedDialogs::exception(const QString &title, const QString &message)
{
    record({Box::Exception, title, message, {}, {}});
}

bool ScriptedDialogs::selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder)
{
    record({Box::Folder, {}, caption, nativeStartFolder, {}});
    if (m_folders.isEmpty()) {
        QTest::qFail("a folder dialog opened that the test did not answer", __FILE__, __LINE__);
        return false;
    }
    // Answers are consumed first in, first out, one per dialog opened, so the second folder dialog
    // gets the second answerFolder value.
    const std::optional<QString> answer = m_folders.dequeue();
    if (!answer)
        return false;
    folder = *answer;
    return true;
}

bool ScriptedDialogs::openFile(const QString &caption, const QString &nativeStartFolder, const QString &filter,
                               QString &file)
{
    // The filter is kept in buttons, so checks on a file box look there for it.
    record({Box::File, {}, caption, nativeStartFolder, {filter}});
    if (m_files.isEmpty()) {
        QTest::qFail("a file dialog opened that the test did not answer", __FILE__, __LINE__);
        return false;
    }
    const std::optional<QString> answer = m_files.dequeue();
    if (!answer)
        return false;
    file = *answer;
    return true;
}

int ScriptedDialogs::question(const QString &title, const QString &text, const QStringList &buttons)
{
    record({Box::Question, title, text, {}, buttons});
    if (m_answers.isEmpty()) {
        QTest::qFail("a question opened that the test did not answer", __FILE__, __LINE__);
        return int(buttons.size()) - 1; // as Escape would
    }
    // With buttons {"Yes","No"} and answer "No" this returns 1. A text not among them gives -1,
    // which fails the test and is still returned.
    const qsizetype index = buttons.indexOf(m_answers.dequeue());
    if (index < 0)
        QTest::qFail("the test answered a question with a button it does not have", __FILE__, __LINE__);
    return int(index);
}

void ScriptedDialogs::report(const QString &title, const QString &text)
{
    record({Box::Report, title, text, {}, {}});
}
