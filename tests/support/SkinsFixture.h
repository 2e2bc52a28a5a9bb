#pragma once

// Helpers shared by the window tests of skins: the demo QIP folder's places, the
// user's ways of setting the root and choosing a skin, and looks at files on disk.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTest>

namespace skinsFixture {

inline QString skinsOf(const QString &root)
{
    return root + QStringLiteral("/Skins");
}
inline QString stagingOf(const QString &root)
{
    return skinsOf(root) + QLatin1Char('/') + StagingName;
}
inline QString packageOf(const QString &root, const QString &skin)
{
    return stagingOf(root) + QLatin1Char('/') + skin;
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The lines of a Windows-1251 text file as the description shows them, one per line break.
inline QString descriptionOf(const QString &path)
{
    QString text = QStringDecoder("windows-1251").decode(contentsOf(path));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The lines of a plain text memo.
inline QStringList memoLines(const QPlainTextEdit *memo)
{
    return memo->document()->isEmpty() ? QStringList() : memo->toPlainText().split(QLatin1Char('\n'));
}

// The user clicks "Задать" and chooses `folder` in the folder dialog.
inline void setRoot(TestEnvironment &env, const QString &folder)
{
    env.dialogs().answerFolder(folder);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
}

// The user opens the catalogue's list and clicks the entry `skin`.
inline void pick(const QString &skin)
{
    QComboBox *box = Form2->ComboBox1;
    const int index = box->findText(skin, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(skin + QStringLiteral(" is not in the catalogue")));
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect entry = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_VERIFY(!view->isVisible());
}

// The user types `text` into the catalogue's text field, after code has set it to `before`.
inline void type(const QString &before, const QString &text)
{
    Form2->ComboBox1->setEditText(before);
    Form2->ComboBox1->lineEdit()->setFocus();
    Form2->ComboBox1->lineEdit()->end(false);
    QTest::keyClicks(Form2->ComboBox1->lineEdit(), text);
}

} // namespace skinsFixture
