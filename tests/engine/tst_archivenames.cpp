// Names of archive entries: the DOS code page, the choice between it and Windows-1251 by the
// letter pattern, and paths that must stay inside the package folder.

#include "engine/ArchiveNames.h"

#include <QStringDecoder>
#include <QTest>

using namespace engine::ArchiveNames;

// Each slot with a _data twin is run by QTest once per row of that table, with the columns read
// back through QFETCH.
class ArchiveNamesTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks decodeDos against the platform's IBM866 decoder for every byte from 0x80 to 0xFF. It
    // then checks that encodeDos turns each decoded character back into its single byte, so over
    // the upper half the two functions undo each other.
    void dosTableMatchesTheSystemConverter()
    {
        QStringDecoder reference("IBM866");
        // Without an IBM866 decoder in the Qt build the test fails here, before any comparison
        // against an invalid decoder.
        QVERIFY(reference.isValid());
        // The upper half: below it both are ASCII (the converter maps a few control codes its own way).
        for (int byte = 0x80; byte < 256; ++byte) {
            const QByteArray one(1, char(byte));
            QCOMPARE(decodeDos(one), reference.decode(one));
            QByteArray back;
            QVERIFY(encodeDos(decodeDos(one), back));
            QCOMPARE(back, one);
        }
        QByteArray bytes;
        // A character outside the code page makes encodeDos return false; what it leaves in bytes
        // is not looked at.
        QVERIFY(!encodeDos(u"Skin 漢", bytes));
    }

    // In the false rows the names are ordinary Latin or Cyrillic, capitals, the number sign and
    // Ukrainian letters. Each true row breaks one letter pattern that a wrong code page tends to
    // produce.
    void nonsense_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nonsense");
        QTest::newRow("latin") << u"Blue Sky_2.VX"_qs << false;
        QTest::newRow("russian words") << u"Зимний лес.bmp"_qs << false;
        QTest::newRow("capitals") << u"СКИН"_qs << false;
        QTest::newRow("number sign") << u"Скин №1"_qs << false;
        QTest::newRow("ukrainian") << u"Зірка"_qs << false;
        QTest::newRow("box drawing") << u"╤ъшэ"_qs << true;
        QTest::newRow("starts with hard sign") << u"ъюф"_qs << true;
        QTest::newRow("soft sign after vowel") << u"оьн"_qs << true;
        QTest::newRow("capital after small") << u"скИн"_qs << true;
        QTest::newRow("no vowel at all") << u"срчр"_qs << true;
        QTest::newRow("windows punctuation") << u"‘Є©­"_qs << true;
        QTest::newRow("odd cyrillic") << u"Ђёђ"_qs << true;
        QTest::newRow("control") << u"a\u0001b"_qs << true;
    }
    void nonsense()
    {
        QFETCH(QString, name);
        QFETCH(bool, nonsense);
        QCOMPARE(looksLikeNonsense(name), nonsense);
    }

    // Each word is added twice, as CP866 bytes and as Windows-1251 bytes, and both must come out
    // as the same word, so the choice between the code pages is tested from both sides.
    void legacyNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The result of encodeDos is ignored: the listed words use only Cyrillic letters, Latin
        // letters, spaces and dots, and the upper-half check covers the Cyrillic ones.
        const auto dos = [](const QString &text) {
            QByteArray bytes;
            encodeDos(text, bytes);
            return bytes;
        };
        const auto ansi = [](const QString &text) -> QByteArray { return QStringEncoder("windows-1251").encode(text); };
        const QStringList words
            = {u"Скин"_qs, u"Фон окна.bmp"_qs, u"скин.ini"_qs, u"код"_qs, u"Зимний лес"_qs, u"ПРИВЕТ"_qs, u"мода"_qs};
        for (const QString &word : words) {
            // The code page is kept in the row name, so a failure shows which reading went wrong.
            QTest::addRow("CP866 %s", qPrintable(word)) << QByteArray(dos(word)) << word;
            QTest::addRow("1251 %s", qPrintable(word)) << QByteArray(ansi(word)) << word;
        }
        // Plain ASCII reads the same under either code page and must come back unchanged.
        QTest::newRow("ascii") << QByteArray("clbg.bmp") << u"clbg.bmp"_qs;
        // Neither reading makes words: CP866, as the archive says.
        QTest::newRow("garbage") << QByteArray("\xB0\xB1\xB2") << u"░▒▓"_qs;
    }
    void legacyNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // decodeLegacyName starts from raw bytes, while correctLegacyName starts from text already
        // decoded as CP866; both paths must reach the same name on every row.
        QCOMPARE(decodeLegacyName(bytes), expected);
        // The same name handed over already read as CP866 (zip and rar without the UTF-8 mark).
        QCOMPARE(correctLegacyName(decodeDos(bytes)), expected);
    }

    void unicodeNamesStay()
    {
        // Text CP866 cannot hold came as Unicode from the archive: never re-read.
        QCOMPARE(correctLegacyName(u"Skin 漢字"_qs), u"Skin 漢字"_qs);
        // A name already in proper Cyrillic is not read again either.
        QCOMPARE(correctLegacyName(u"Скин"_qs), u"Скин"_qs);
    }

    // Slash and backslash both split parts. Drive letters, leading slashes and "." parts are
    // dropped, and control characters become underscores. Any ".." part, a part made only of dots,
    // nothing left, or an over-long name gives a refusal and no parts.
    void entryPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << u"Blue/clbg.bmp"_qs << QStringList{"Blue", "clbg.bmp"} << false;
        QTest::newRow("folder entry") << u"Blue/"_qs << QStringList{"Blue"} << false;
        QTest::newRow("backslashes") << u"Blue\\Smilies\\a.gif"_qs << QStringList{"Blue", "Smilies", "a.gif"} << false;
        QTest::newRow("drive") << u"C:\\Skins\\x.bmp"_qs << QStringList{"Skins", "x.bmp"} << false;
        // An absolute path is not refused; it is kept inside the package folder by dropping its
        // leading slash.
        QTest::newRow("absolute") << u"/etc/passwd"_qs << QStringList{"etc", "passwd"} << false;
        QTest::newRow("dot parts") << u"./a/./b"_qs << QStringList{"a", "b"} << false;
        QTest::newRow("control characters") << u"a\tb"_qs << QStringList{"a_b"} << false;
        QTest::newRow("dot dot") << u"../evil"_qs << QStringList{} << true;
        QTest::newRow("dot dot inside") << u"Blue/../../evil"_qs << QStringList{} << true;
        QTest::newRow("dot dot backslash") << u"Blue\\..\\..\\evil"_qs << QStringList{} << true;
        QTest::newRow("dots only") << u"Blue/..."_qs << QStringList{} << true;
        QTest::newRow("empty") << u"/"_qs << QStringList{} << true;
        // One part of 300 characters is refused; the row does not show where the limit lies.
        QTest::newRow("too long") << QString(300, QLatin1Char('a')) << QStringList{} << true;
        // Dots inside a name are not a step up, so the part stays as it is.
        QTest::newRow("dots inside a name") << u"a..b"_qs << QStringList{"a..b"} << false;
    }
    void entryPaths()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, parts);
        QFETCH(bool, refused);
        // A refusal shows up as a non-empty refusal text, and every refused row also expects an
        // empty parts list.
        const EntryPath path = safeEntryPath(name);
        QCOMPARE(path.parts, parts);
        QCOMPARE(!path.refusal.isEmpty(), refused);
    }
};

QTEST_GUILESS_MAIN(ArchiveNamesTest)
#include "tst_archivenames.moc"
