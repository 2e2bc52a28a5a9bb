// An error leaving a handler is shown in the exception display and the program goes on.

#include "platform/Error.h"
#include "platform/Handlers.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>
#include <stdexcept>

// Each slot creates a TestEnvironment, through whose dialogs() the test reads the message boxes
// the program showed.
class HandlersTest : public QObject
{
    Q_OBJECT

private slots:
    void errorIsShownWithItsMessage_data();
    void errorIsShownWithItsMessage();
    void handlerWithoutErrorShowsNothing();
    void signalArgumentsReachTheHandler();
};

void HandlersTest::errorIsShownWithItsMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // Only platform::Error carries its message into the box; a standard exception and a thrown
    // non-exception value still give exactly one box, but with empty text.
    QTest::newRow("program error") << 0 << QStringLiteral("Cannot open file \"/q/desc.txt\". No such file");
    QTest::newRow("standard exception") << 1 << QString();
    QTest::newRow("unknown kind") << 2 << QString();
}

void HandlersTest::errorIsShownWithItsMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    TestEnvironment environment;
    bool after = false;

    // runHandler catches whatever the lambda throws, even a plain int, so control reaches the line
    // after it.
    platform::runHandler([&] {
        if (kind == 0)
            throw platform::Error(QStringLiteral("Cannot open file \"/q/desc.txt\". No such file"));
        if (kind == 1)
            throw std::runtime_error("internal");
        throw 42;
    });
    after = true;

    QVERIFY(after);
    QCOMPARE(environment.dialogs().boxes().size(), 1);
    const ScriptedDialogs::Box box = environment.dialogs().boxes().first();
    QCOMPARE(box.kind, ScriptedDialogs::Box::Exception);
    QCOMPARE(box.text, shown);
    // Every box, whatever was thrown, carries the same title.
    QCOMPARE(box.title, QStringLiteral("Lumeno"));
}

void HandlersTest::handlerWithoutErrorShowsNothing()
{
    TestEnvironment environment;
    int runs = 0;
    platform::runHandler([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(environment.dialogs().boxes().isEmpty());
}

void HandlersTest::signalArgumentsReachTheHandler()
{
    TestEnvironment environment;
    QObject context;
    int withArgument = -1;
    int withoutArgument = 0;
    QObject sender;
    sender.setObjectName(QStringLiteral("before"));
    // Two handlers on one signal: the first takes the signal's argument, the second takes none, so
    // onSignal accepts both forms.
    platform::onSignal(&sender, &QObject::objectNameChanged, &context,
                       [&](const QString &name) { withArgument = name.size(); });
    platform::onSignal(&sender, &QObject::objectNameChanged, &context, [&] {
        ++withoutArgument;
        throw platform::Error(QStringLiteral("from a handler"));
    });

    // setObjectName emits objectNameChanged only when the name actually changes, so the new name
    // differs from "before"; "after!" has six characters, which the first handler records.
    sender.setObjectName(QStringLiteral("after!"));

    QCOMPARE(withArgument, 6);
    QCOMPARE(withoutArgument, 1);
    // The throwing handler's error reaches the dialog once, and the other handler on the same
    // signal has still run.
    QCOMPARE(environment.dialogs().texts(), QStringList{QStringLiteral("from a handler")});
}

QTEST_MAIN(HandlersTest)
#include "tst_handlers.moc"
