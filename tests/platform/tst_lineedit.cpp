// A single-line edit entered from the keyboard: its text is selected whole only when asked to.

#include "platform/LineEdit.h"

#include <QFocusEvent>
#include <QTest>

// Registering the enum as a metatype lets it serve as a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Qt::FocusReason)

class LineEditTest : public QObject
{
    Q_OBJECT

private slots:
    void entering_data();
    void entering();
};

void LineEditTest::entering_data()
{
    QTest::addColumn<bool>("autoSelect");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected before, the cursor at 3
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cursor");

    const QString path = QStringLiteral("C:\\Program Files\\QIP");
    // Only this row turns auto-select on, so only here does a Tab focus-in select the whole text;
    // the cursor then ends after the last character, at 20.
    QTest::newRow("Tab, auto-select") << true << Qt::TabFocusReason << -1 << path << int(path.size());
    // Without auto-select, focus-in leaves the cursor at 3, where it was set, and selects nothing.
    QTest::newRow("Tab") << false << Qt::TabFocusReason << -1 << QString() << 3;
    QTest::newRow("Shift+Tab") << false << Qt::BacktabFocusReason << -1 << QString() << 3;
    QTest::newRow("shortcut") << false << Qt::ShortcutFocusReason << -1 << QString() << 3;
    // setSelection(3, 7) covers the characters from index 3 up to 9, "Program", and puts the
    // cursor at 3 + 7 = 10; gaining focus must keep both.
    QTest::newRow("an earlier selection stays") << false << Qt::TabFocusReason << 3 << QStringLiteral("Program") << 10;
}

void LineEditTest::entering()
{
    QFETCH(bool, autoSelect);
    QFETCH(Qt::FocusReason, reason);
    QFETCH(int, selectionStart);
    QFETCH(QString, selected);
    QFETCH(int, cursor);

    platform::LineEdit edit;
    edit.setReadOnly(true);
    edit.setAutoSelect(autoSelect);
    edit.setText(QStringLiteral("C:\\Program Files\\QIP"));
    if (selectionStart >= 0)
        edit.setSelection(selectionStart, 7);
    else
        edit.setCursorPosition(3);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    // The focus-in event is sent straight to the widget, so each row picks its own reason without
    // moving real keyboard focus.
    QFocusEvent focusIn(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(&edit, &focusIn);

    QCOMPARE(edit.selectedText(), selected);
    QCOMPARE(edit.cursorPosition(), cursor);
}

QTEST_MAIN(LineEditTest)
#include "tst_lineedit.moc"
