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

void ScriptedDialogs::record(Box box)
{
    m_boxes << box;
    if (m_onBox)
        m_onBox(m_boxes.last());
}

void ScriptedDialogs::message(const QString &title, const QString &text)
{
    record({Box::Message, title, text, {}});
}

void ScriptedDialogs::exception(const QString &title, const QString &message)
{
    record({Box::Exception, title, message, {}});
}

bool ScriptedDialogs::selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder)
{
    record({Box::Folder, {}, caption, nativeStartFolder});
    if (m_folders.isEmpty()) {
        QTest::qFail("a folder dialog opened that the test did not answer", __FILE__, __LINE__);
        return false;
    }
    const std::optional<QString> answer = m_folders.dequeue();
    if (!answer)
        return false;
    folder = *answer;
    return true;
}
