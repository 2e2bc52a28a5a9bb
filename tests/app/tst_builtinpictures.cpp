// The pictures the build stores as plain pixels: made from their PNG files by the build's tool,
// shown exactly as the PNG, drawn from the program's memory, and refused when the bytes are not
// a whole pixels file.

#include "app/Forms.h"
#include "resources/BuiltInPicture.h"
#include "resources/PixelsFile.h"

#include <QApplication>
#include <QImageReader>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Decodes with the PNG reader forced rather than guessed from the content, then converts to RGB32
// so it compares equal to a pixels view.
QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// A pixels file's header for `width` × `height`, followed by `pixelBytes` bytes of pixels.
QByteArray pixelsFile(const char *magic, quint32 width, quint32 height, qsizetype pixelBytes)
{
    // The refusal rows rely on this layout: 4 magic bytes, width as little-endian 32-bit at byte
    // 4, height at byte 8, then the pixel bytes. A 2×2 file with 16 pixel bytes is 28 bytes: 12 of
    // header and 4 per pixel.
    QByteArray bytes(magic, 4);
    bytes.resize(12);
    qToLittleEndian<quint32>(width, bytes.data() + 4);
    qToLittleEndian<quint32>(height, bytes.data() + 8);
    return bytes + QByteArray(pixelBytes, '\x7f');
}

// A small picture whose every pixel differs, in the colours a pixels file keeps.
QImage pattern(int width, int height)
{
    // Red steps by 37 and green by 91, both odd, so within 256 columns and rows every pixel
    // differs; qRgb makes each pixel opaque. Pixel (1, 2) is (37, 182, 7).
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y + 5) % 256));
    return picture;
}

} // namespace

class BuiltInPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedPixelsShowAsThePicture_data();
    void storedPixelsShowAsThePicture();
    void picturesReadBack_data();
    void picturesReadBack();
    void refusesWhatIsNotAWholePixelsFile_data();
    void refusesWhatIsNotAWholePixelsFile();
    void buildToolWritesOnlyOpaquePictures_data();
    void buildToolWritesOnlyOpaquePictures();
};

void BuiltInPicturesTest::initTestCase()
{
    loadBuiltInPictures();
}

void BuiltInPicturesTest::storedPixelsShowAsThePicture_data()
{
    QTest::addColumn<QString>("png");
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("splash banner") << QStringLiteral(":/pictures/splash.png")
                                   << QStringLiteral(":/pixels/pictures/splash.pixels") << 1.0;
    QTest::newRow("splash banner, twice size")
        << QStringLiteral(":/pictures/splash@2x.png") << QStringLiteral(":/pixels/pictures/splash@2x.pixels") << 2.0;
}

void BuiltInPicturesTest::storedPixelsShowAsThePicture()
{
    QFETCH(QString, png);
    QFETCH(QString, pixels);
    QFETCH(qreal, ratio);
    // The view reads straight from the resource, so the resource must be stored uncompressed. Its
    // first pixel must then sit right after the 12-byte header.
    const QResource stored(pixels);
    QVERIFY2(stored.isValid(), "the build stored no pixels for the picture");
    QCOMPARE(stored.compressionAlgorithm(), QResource::NoCompression);
    // Drawn from the program's own memory, not a copy of it.
    const QImage view = PixelsFile::view(stored.data(), stored.size());
    QCOMPARE(view.constBits(), stored.data() + 12);

    // Asked for by its PNG path, the picture must match that PNG decoded, and the @2x file must
    // carry a device pixel ratio of 2.
    const QPixmap shown = builtInPicture(png);
    QCOMPARE(shown.devicePixelRatio(), ratio);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), readPng(png));
}

void BuiltInPicturesTest::picturesReadBack_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("offset"); // where in a buffer the file starts
    QTest::newRow("one pixel") << pattern(1, 1) << 0;
    QTest::newRow("odd sizes") << pattern(7, 3) << 0;
    // An offset of 1 starts the file one byte into the buffer; the copy check at the end applies
    // only when that start falls off a 4-byte boundary.
    QTest::newRow("odd sizes, unaligned") << pattern(7, 3) << 1;
    QImage translucent = pattern(5, 4).convertToFormat(QImage::Format_ARGB32);
    // Pixel (2, 2) is fully transparent; what reads back must equal the RGB32 conversion, so only
    // its colour survives.
    translucent.setPixel(2, 2, qRgba(10, 20, 30, 0));
    QTest::newRow("alpha dropped") << translucent << 0;
}

void BuiltInPicturesTest::picturesReadBack()
{
    QFETCH(QImage, picture);
    QFETCH(int, offset);
    const QByteArray file = PixelsFile::encode(picture);
    // Four bytes per pixel after the header: 7×3 gives 12 + 84 = 96 bytes.
    QCOMPARE(file.size(), 12 + picture.width() * picture.height() * 4);
    const QByteArray buffer = QByteArray(offset, '\0') + file;
    const uchar *start = reinterpret_cast<const uchar *>(buffer.constData()) + offset;
    const QImage read = PixelsFile::view(start, file.size());
    QCOMPARE(read.format(), QImage::Format_RGB32);
    QCOMPARE(read, picture.convertToFormat(QImage::Format_RGB32));
    // At an unaligned start the pixels must lie outside the file's bytes, that is, in a copy the
    // view made.
    if (quintptr(start) % 4 != 0)
        QVERIFY(read.constBits() < start || read.constBits() >= start + file.size()); // a copy
}

void BuiltInPicturesTest::refusesWhatIsNotAWholePixelsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("the header cut") << pixelsFile("LPX1", 2, 2, 16).left(10);
    QTest::newRow("another format") << pixelsFile("LPX2", 2, 2, 16);
    QTest::newRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12);
    // A 2×2 picture needs exactly 16 pixel bytes: 12 is one pixel short and 17 one byte over, and
    // both are refused.
    QTest::newRow("a pixel short") << pixelsFile("LPX1", 2, 2, 12);
    QTest::newRow("a byte long") << pixelsFile("LPX1", 2, 2, 17);
    QTest::newRow("no width") << pixelsFile("LPX1", 0, 2, 0);
    QTest::newRow("no height") << pixelsFile("LPX1", 2, 0, 0);
    // 0x80000000 squared is 2^62, and four bytes per pixel makes 2^64, which wraps to 0 in a
    // 64-bit or narrower unsigned product; the file must still be refused.
    QTest::newRow("sizes whose product wraps") << pixelsFile("LPX1", 0x80000000u, 0x80000000u, 16);
    // Here the byte count agrees (20000 × 1 × 4 = 80000), so the refusal comes from the dimensions
    // alone.
    QTest::newRow("too wide") << pixelsFile("LPX1", 20000, 1, 80000);
}

void BuiltInPicturesTest::refusesWhatIsNotAWholePixelsFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(PixelsFile::view(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()).isNull());
}

void BuiltInPicturesTest::buildToolWritesOnlyOpaquePictures_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("written");
    QTest::newRow("opaque") << pattern(9, 5) << true;
    QTest::newRow("opaque, with an alpha channel") << pattern(9, 5).convertToFormat(QImage::Format_ARGB32) << true;
    QImage translucent = pattern(9, 5).convertToFormat(QImage::Format_ARGB32);
    // Alpha 254 on a single corner pixel is enough for the tool to refuse the whole picture.
    translucent.setPixel(8, 4, qRgba(1, 2, 3, 254));
    QTest::newRow("one translucent pixel") << translucent << false;
    QTest::newRow("no picture") << QImage() << false;
}

void BuiltInPicturesTest::buildToolWritesOnlyOpaquePictures()
{
    QFETCH(QImage, picture);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    const QString out = dir.filePath(QStringLiteral("picture.pixels"));
    // For the null row nothing is saved, so the tool is run on a PNG path that does not exist.
    if (!picture.isNull())
        QVERIFY(picture.save(png, "PNG"));
    QProcess tool;
    // The tool's path comes from the LUMENO_MAKE_PIXELS macro; it takes the input PNG, then the
    // output path.
    tool.start(QStringLiteral(LUMENO_MAKE_PIXELS), {png, out});
    QVERIFY(tool.waitForFinished());
    // Success and refusal are told apart three ways: exit code 0, whether the output file exists,
    // and, on refusal, some text on standard error.
    QCOMPARE(tool.exitCode() == 0, written);
    QCOMPARE(QFile::exists(out), written);
    if (!written) {
        QVERIFY(!tool.readAllStandardError().isEmpty());
        return;
    }
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(PixelsFile::view(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()),
             picture.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(BuiltInPicturesTest)

#include "tst_builtinpictures.moc"
