/*
 * Checks what platform::openWithDesktop hands to the desktop: each data row pairs a given string
 * with the single request the test environment must record. Web and mail addresses pass through
 * unchanged, backslashes included, while Windows-style paths come out as native paths below the
 * environment's folders.
 */
#include "platform/Desktop.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

// What reaches the desktop: an address as it is, a program path as the native file it names.
class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void handsOverAddressesAsGivenAndPathsMapped_data();
    void handsOverAddressesAsGivenAndPathsMapped();
};

void DesktopTest::handsOverAddressesAsGivenAndPathsMapped_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("handedOver"); // "<program>" and "<drive C>" stand for the test's folders

    QTest::newRow("web address") << QStringLiteral("http://www.veldrake.ru/")
                                 << QStringLiteral("http://www.veldrake.ru/");
    QTest::newRow("secure address") << QStringLiteral("https://veldrake.ru/skins?a=1\\2")
                                    << QStringLiteral("https://veldrake.ru/skins?a=1\\2");
    QTest::newRow("mail address") << QStringLiteral("mailto:maker@veldrake.ru")
                                  << QStringLiteral("mailto:maker@veldrake.ru");
    // A path under the program's install folder maps to the program folder the environment
    // reports, and its backslashes become slashes.
    QTest::newRow("help file in the data directory")
        << QStringLiteral("C:\\Program Files\\Veldrake\\Lumeno\\Data\\Help.chm")
        << QStringLiteral("<program>/Data/Help.chm");
    // A single letter before a colon is read as a drive rather than a URL scheme, and the
    // lower-case letter still maps to drive C.
    QTest::newRow("drive letter is no scheme")
        << QStringLiteral("c:\\QIP\\Help.chm") << QStringLiteral("<drive C>/QIP/Help.chm");
    QTest::newRow("native path") << QStringLiteral("/usr/share/doc/x.html") << QStringLiteral("/usr/share/doc/x.html");
}

void DesktopTest::handsOverAddressesAsGivenAndPathsMapped()
{
    QFETCH(QString, given);
    QFETCH(QString, handedOver);
    TestEnvironment env(false);
    // Placeholders are filled in only here because the folders belong to the environment built for
    // this row; drive C resolves through the Wine prefix's dosdevices entry, so <drive C>/X
    // becomes <prefix>/dosdevices/c:/X.
    handedOver.replace(QLatin1String("<program>"), env.programFolder())
        .replace(QLatin1String("<drive C>"), env.winePrefix() + QStringLiteral("/dosdevices/c:"));

    platform::openWithDesktop(given);
    // Exactly one request is expected per call, holding the mapped text.
    QCOMPARE(env.desktopRequests(), QStringList{handedOver});
}

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
