// SHA-256 as the undo record takes it: libcrypto's, loaded at the first checksum (it is there
// wherever the program is installed), the same checksums as the standard's and Qt's, whole or
// fed in pieces and from a device.

#include "platform/Checksum.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTest>

class ChecksumTest : public QObject
{
    Q_OBJECT

private slots:
    void libcryptoIsUsed();
    void standardChecksums_data();
    void standardChecksums();
    void piecesAndDevices();
    void deviceThatFailsToRead();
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

QTEST_GUILESS_MAIN(ChecksumTest)
#include "tst_checksum.moc"
