// Skin pictures that cannot be shown: each gives one error box naming the file, the preview keeps
// what it showed, and the program goes on.

#include "tests/preview/PreviewFixture.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"
#include "tests/support/WindowSuite.h"

using namespace previewFixture;

namespace {

// A bitmap's file and info headers (40-byte info header) followed by `dataBytes` bytes.
QByteArray bitmapHeader(qint32 width, qint32 height, quint16 bitsPerPixel, quint32 compression, int dataBytes)
{
    // Builds a bitmap whose headers claim any size while the file really holds only `dataBytes`
    // filler bytes after them. For example, the "absurd size" row claims 1000000 × 1000000 pixels
    // at 24 bits, which is about 3 × 10^12 bytes of pixels, but the file carries just 300.
    return bitmapFiles::headers(width, height, bitsPerPixel, compression, {}, dataBytes)
        + QByteArray(dataBytes, '\x40');
}

// Bytes writes the row's bytes as clbg.bmp. Folder instead makes a directory at that same path, so
// the name exists but no file can be read from it.
enum class Kind { Bytes, Folder };

} // namespace

Q_DECLARE_METATYPE(Kind)

class PicturesTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }

    void badPicture_data();
    void badPicture();
};

void PicturesTest::badPicture_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("bytes");

    // A complete 120 × 90 encoding from which two rows are cut. "cut short" keeps half of it.
    // "headers only" keeps 54 bytes, which is the 14-byte file header plus the 40-byte info header
    // with no pixels after them.
    const QByteArray whole = encoded(quarters(QSize(120, 90)));
    QTest::newRow("cut short") << Kind::Bytes << whole.left(whole.size() / 2);
    QTest::newRow("headers only") << Kind::Bytes << whole.left(54);
    QTest::newRow("absurd size") << Kind::Bytes << bitmapHeader(1000000, 1000000, 24, 0, 300);
    // A negative height marks a top-down bitmap. INT_MIN has no positive counterpart in 32 bits,
    // so it cannot simply be negated.
    QTest::newRow("height at the 32-bit limit") << Kind::Bytes << bitmapHeader(1, INT_MIN, 24, 0, 300);
    QTest::newRow("no width") << Kind::Bytes << bitmapHeader(0, 50, 24, 0, 300);
    QTest::newRow("run-length, huge") << Kind::Bytes << bitmapHeader(16000, 16000, 8, 1, 64);
    QTest::newRow("zero bytes") << Kind::Bytes << QByteArray();
    QTest::newRow("PNG named .bmp") << Kind::Bytes << encoded(quarters(QSize(120, 90)), "PNG");
    QTest::newRow("JPEG named .bmp") << Kind::Bytes << encoded(quarters(QSize(120, 90)), "JPEG");
    QTest::newRow("text") << Kind::Bytes << QByteArray("BM but then just some words\r\n");
    QTest::newRow("folder named clbg.bmp") << Kind::Folder << QByteArray();
}

void PicturesTest::badPicture()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, bytes);
    const QString root = startWithDemoQip(*m_env);
    const QString file = packageOf(root, QStringLiteral("Bad.VX/clbg.bmp"));
    if (kind == Kind::Folder)
        QVERIFY(QDir().mkpath(file));
    else
        writeFile(file, bytes);
    // A good package is loaded first so that there is a known picture and page to hold up against
    // what remains after the failure.
    chooseSkin(QStringLiteral("Aurora.VX"));
    Form3->Button1->click();
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet1);
    const QImage aurora = pictureOf(Form2->Image10);

    chooseSkin(QStringLiteral("Bad.VX"));
    Form3->Button1->click();
    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    // The path must appear in double quotes, not just somewhere in the text.
    QVERIFY2(errors[0].contains(QLatin1Char('"') + file + QLatin1Char('"')), qPrintable(errors[0]));
    QCOMPARE(pictureOf(Form2->Image10), aurora);
    QCOMPARE(activePage(), Form2->TabSheet1);

    // The program goes on: the next good picture loads.
    chooseSkin(QStringLiteral("Lagoon.VX"));
    Form3->Button1->click();
    // The count stays at the one earlier box: loading the good picture adds none.
    QCOMPARE(errorsShown(*m_env).size(), 1);
    QCOMPARE(pictureOf(Form2->Image10), bitmapFile(packageOf(root, QStringLiteral("Lagoon.VX/clbg.bmp"))));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
