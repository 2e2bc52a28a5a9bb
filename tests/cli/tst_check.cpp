// lumeno check: the package's description and the report «Проверить скин» shows, with the
// preview's areas at the main window's standard size; the verdict in the exit status; what
// comes from the package escaped for a person and exact in JSON.

#include "tests/cli/CommandSuite.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"

#include "platform/TextCodec.h"
#include "settings/SettingsKey.h"

#include <QJsonObject>

// Every test works on the demo copy, stored as the root, with the packages the test writes into
// its staging folder.
class CheckTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void verdictInExitStatus_data();
    void verdictInExitStatus();
    void descriptionAndNamesEscaped();

private:
    QString package(const QString &skin) const { return m_root + Staging + u"/"_qs + skin; }
    // A package the preview shows whole: a description and its nine pictures, nothing else.
    void makeReadyPackage(const QString &skin) const;
};

void CheckTest::init()
{
    CommandSuite::init();
    // The demo copy is stored as the root so that check finds its staging folder.
    m_env->setSetting(SettingsValue::Dir, m_root);
}

void CheckTest::makeReadyPackage(const QString &skin) const
{
    // The description is written in the platform's ANSI encoding, as a package carries it, and the
    // nine named pictures are 40×30 BMP files.
    writeFile(package(skin) + u"/desc.txt"_qs, platform::encodeAnsi(u"Готовый скин"_qs));
    for (const char *picture :
         {"clbg", "msgbg", "splash", "fademsgt", "fademsg", "fadehlpt", "fadehlp", "fadesrvt", "fadesrv"})
        writeFile(package(skin) + u"/"_qs + QLatin1String(picture) + u".bmp"_qs,
                  bitmapFiles::encoded(bitmapFiles::halves(40, 30), "BMP"));
}

void CheckTest::verdictInExitStatus_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("lastLine");
    // Ready exits with 0 and both other verdicts with 1, so only the JSON verdict tells remarks
    // apart from a package that will not install.
    QTest::newRow("ready") << u"Ready.VX"_qs << 0 << u"ready"_qs << u"Итог: готов к установке."_qs;
    // Aurora.VX in the demo copy has a sub-folder, and sub-folders are not copied.
    QTest::newRow("remarks: a sub-folder")
        << u"Aurora.VX"_qs << 1 << u"withRemarks"_qs
        << u"Итог: установится, но есть замечания — вложенные папки не копируются."_qs;
    QTest::newRow("nothing to copy")
        << u"Empty.VX"_qs << 1 << u"willNotInstall"_qs
        << u"Итог: не установится — в папке скина нет файлов, которые можно установить."_qs;
}

void CheckTest::verdictInExitStatus()
{
    QFETCH(QString, skin);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    QFETCH(QString, lastLine);
    // Every row prepares both packages, so the staging folder is the same whatever the row checks.
    makeReadyPackage(u"Ready.VX"_qs);
    QDir().mkpath(package(u"Empty.VX"_qs));
    const auto before = snapshot(m_root);

    const CommandResult result = m_lumeno->run({u"check"_qs, skin});
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.err, QString());
    QVERIFY2(result.out.contains(u"Проверка скина «"_qs + skin + u"»\n"_qs), qPrintable(result.out));
    QVERIFY2(result.out.endsWith(lastLine + u"\n"_qs), qPrintable(result.out));
    const QJsonObject json = m_lumeno->run({u"check"_qs, skin, u"--json"_qs}).json();
    QCOMPARE(json.value(u"verdict"_qs).toString(), verdict);
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), exitCode);
    QVERIFY(json.value(u"report"_qs).toString().endsWith(lastLine));
    QCOMPARE(snapshot(m_root), before); // the check changes nothing

    // An unknown package exits with 3 and writes its message only to standard error.
    const CommandResult missing = m_lumeno->run({u"check"_qs, u"Missing.VX"_qs});
    QCOMPARE(missing.exitCode, 3);
    QVERIFY2(missing.err.startsWith(u"В папке для установки нет скина «Missing.VX»."_qs), qPrintable(missing.err));
}

void CheckTest::descriptionAndNamesEscaped()
{
    makeReadyPackage(u"Ready.VX"_qs);
    // The description mixes ESC sequences, CR LF, a lone CR and a BEL character.
    writeFile(package(u"Ready.VX"_qs) + u"/desc.txt"_qs, "\x1b[31mred\x1b[0m\r\nline two\rline three\x07");
    // A sub-folder whose name holds a newline and ESC turns the verdict into remarks (exit code 1)
    // and lists it in the report.
    writeFile(package(u"Ready.VX"_qs) + u"/Ex\ntras\x1b[2J/readme.txt"_qs, "extra");

    const CommandResult result = m_lumeno->run({u"check"_qs, u"Ready.VX"_qs});
    QCOMPARE(result.exitCode, 1);
    // In text, CR LF and a lone CR each start a new indented line, and the other control
    // characters become \x escapes.
    QVERIFY2(result.out.startsWith(u"Описание:\n  \\x1b[31mred\\x1b[0m\n  line two\n  line three\\x07\n\n"_qs),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(u"\n  Ex\\ntras\\x1b[2J/\n"_qs), qPrintable(result.out));
    QVERIFY2(!result.out.contains(QChar(0x1b)) && !result.out.contains(QChar(0x07)), qPrintable(result.out));

    const QJsonObject json = m_lumeno->run({u"check"_qs, u"Ready.VX"_qs, u"--json"_qs}).json();
    // JSON keeps the control characters but turns each line break into U+2028.
    QCOMPARE(json.value(u"description"_qs).toString(), u"\x1b[31mred\x1b[0m\u2028line two\u2028line three\x07"_qs);
    // The JSON report keeps the folder name's characters exactly as they are.
    QVERIFY(json.value(u"report"_qs).toString().contains(u"\n  Ex\ntras\x1b[2J/\n"_qs));
}

QTEST_GUILESS_MAIN(CheckTest)
#include "tst_check.moc"
