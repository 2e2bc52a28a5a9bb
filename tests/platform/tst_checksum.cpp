// SHA-256 as the records take it: libcrypto's, loaded at the first checksum (it is there
// wherever the program is installed), the same checksums as the standard's and Qt's, whole or
// fed in pieces and from a device. And the content checksum of the undo record: XXH3's 128 bits
// as the reference tool prints them, or SHA-256 for a record of the earlier kind.

#include "platform/Checksum.h"
#include "platform/ContentSum.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTest>

Q_DECLARE_METATYPE(platform::SumKind)

class ChecksumTest : public QObject
{
    Q_OBJECT

private slots:
    void libcryptoIsUsed();
    void standardChecksums_data();
    void standardChecksums();
    void piecesAndDevices();
    void deviceThatFailsToRead();
    void contentSums_data();
    void contentSums();
};

void ChecksumTest::libcryptoIsUsed()
{
    QVERIFY2(platform::Sha256::usesLibcrypto(), "libcrypto.so.3 was not loaded: checksums fall back to Qt's, slowly");
}

void ChecksumTest::standardChecksums_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("nothing") << QByteArray()
                             << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

void ChecksumTest::standardChecksums()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, hex);
    QCOMPARE(platform::Sha256::hash(bytes).toHex(), hex);
}

void ChecksumTest::piecesAndDevices()
{
    QByteArray bytes(3 * 256 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QCOMPARE(platform::Sha256::hash(bytes), expected);

    platform::Sha256 pieces;
    for (qsizetype at = 0; at < bytes.size(); at += 1000)
        pieces.addData(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)));
    QCOMPARE(pieces.result(), expected);

    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(device.read(5).size() == 5); // from where the device stands
    platform::Sha256 rest;
    QVERIFY(rest.addData(&device));
    QCOMPARE(rest.result(), QCryptographicHash::hash(bytes.sliced(5), QCryptographicHash::Sha256));
}

void ChecksumTest::deviceThatFailsToRead()
{
    QBuffer closed;
    platform::Sha256 sha;
    QVERIFY(!sha.addData(&closed));
}

void ChecksumTest::contentSums_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<platform::SumKind>("kind");
    QTest::addColumn<QByteArray>("hex"); // from xxhsum -H2 and sha256sum
    QTest::newRow("XXH3, nothing") << QByteArray() << platform::SumKind::Xxh3
                                   << QByteArray("99aa06d3014798d86001c324468d497f");
    QTest::newRow("XXH3, abc") << QByteArray("abc") << platform::SumKind::Xxh3
                               << QByteArray("06b05ab6733a618578af5f94892f3950");
    QTest::newRow("XXH3, past its stripes and blocks")
        << QByteArray(300000, 'a') << platform::SumKind::Xxh3 << QByteArray("72cdd349f0822318992858186c1e2e2a");
    QTest::newRow("SHA-256, abc") << QByteArray("abc") << platform::SumKind::Sha256
                                  << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Whole, in uneven pieces and from a device, each kind gives the same checksum of its own size.
void ChecksumTest::contentSums()
{
    QFETCH(QByteArray, bytes);
    QFETCH(platform::SumKind, kind);
    QFETCH(QByteArray, hex);
    QCOMPARE(platform::ContentSum::hash(bytes, kind).toHex(), hex);
    QCOMPARE(platform::ContentSum::size(kind) * 2, hex.size());

    platform::ContentSum pieces(kind);
    for (qsizetype at = 0; at < bytes.size(); at += 777)
        pieces.addData(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(777, bytes.size() - at)));
    QCOMPARE(pieces.result().toHex(), hex);

    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    platform::ContentSum fromDevice(kind);
    QVERIFY(fromDevice.addData(&device));
    QCOMPARE(fromDevice.result().toHex(), hex);
}

QTEST_GUILESS_MAIN(ChecksumTest)
#include "tst_checksum.moc"
