// The program's text files are Windows-1251; what the code page lacks is written as '?'.

#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QTest>

// Each slot is a Qt Test case, and every _data slot fills the rows that the slot of the same name
// reads with QFETCH.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void everyByteComesBackAsItWas();
    void theTableIsTheSystemsCodePage();
};

void TestTextCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Dir QIP=C:\\1") << QStringLiteral("Dir QIP=C:\\1");
    QTest::newRow("russian") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0") << QStringLiteral("Привет, мир");
    QTest::newRow("yo and numero") << QByteArray("\xa8\xb8\xb9") << QStringLiteral("Ёё№");
    QTest::newRow("euro and dashes") << QByteArray("\x88\x96\x97") << QStringLiteral("€–—");
    // 0x98 has no character in the code page, and the row expects the code point of the same
    // number rather than a replacement, so this byte can still survive the round trip below.
    QTest::newRow("unassigned 0x98") << QByteArray("\x98") << QString(QChar(0x98));
    // The explicit length of 3 keeps the embedded NUL, and the expected string is built from three
    // UTF-16 units so the NUL is compared too.
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(platform::decodeAnsi(bytes), text);
}

void TestTextCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("russian") << QStringLiteral("Привет, мир") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0");
    QTest::newRow("latin accent") << QStringLiteral("café") << QByteArray("caf?");
    QTest::newRow("chinese") << QStringLiteral("中文") << QByteArray("??");
    // The emoji is a surrogate pair, two QChars, yet the row expects a single '?', so the encoder
    // must treat the pair as one character.
    QTest::newRow("emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    // An unpaired high surrogate also becomes exactly one '?'.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << QByteArray("?");
    QTest::newRow("euro") << QStringLiteral("5€") << QByteArray("5\x88");
}

void TestTextCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(platform::encodeAnsi(text), bytes);
}

void TestTextCodec::everyByteComesBackAsItWas()
{
    // All 256 byte values in order: decoding must give one character per byte, and encoding that
    // text must give back the identical bytes, NUL and 0x98 included.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = platform::decodeAnsi(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(platform::encodeAnsi(text), all);
}

// The program carries its own table; the system's converter, where it has one, must agree.
void TestTextCodec::theTableIsTheSystemsCodePage()
{
    // The decoder is valid only when Qt has a converter for this name; without one there is
    // nothing to compare against, so the case is skipped rather than failed.
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        QSKIP("no Windows-1251 converter on this system");
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte is decoded on its own, so the whole table is compared entry by entry against
        // the system's converter.
        const QByteArray one(1, char(byte));
        QCOMPARE(platform::decodeAnsi(one), QString(system.decode(one)));
    }
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
