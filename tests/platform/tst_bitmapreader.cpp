// Reading pictures from files as bitmaps: what is read, what is refused and why, and what the
// pictures read from files may hold in memory at once.

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PictureLoading.h"
#include "platform/SystemReason.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <cerrno>

using namespace bitmapFiles;

namespace {

// The same bitmap stored top row first, as a negative height says.
QByteArray topRowFirst(const QImage &image)
{
    QByteArray bytes = encoded(image, "BMP");
    const qsizetype offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    const qsizetype rowBytes = (image.width() * 3 + 3) / 4 * 4;
    QByteArray rows;
    for (int row = image.height() - 1; row >= 0; --row)
        rows += bytes.mid(offset + row * rowBytes, rowBytes);
    bytes.replace(offset, rows.size(), rows);
    qToLittleEndian<qint32>(-image.height(), bytes.data() + 22);
    return bytes;
}

// A bitmap header that claims another size than its data holds.
QByteArray claimingSize(qint32 width, qint32 height)
{
    QByteArray bytes = encoded(halves(4, 4), "BMP");
    qToLittleEndian(width, bytes.data() + 18);
    qToLittleEndian(height, bytes.data() + 22);
    return bytes;
}

// A one-row 8-bit run-length bitmap `width` wide, whose data is four runs of 255 pixels.
QByteArray fourRuns(qint32 width)
{
    const QByteArray data = QByteArray("\xff\x03", 2).repeated(4);
    return headers(width, 1, 8, Rle8, greys(256), data.size()) + data;
}

// A genuine run-length bitmap whose data offset points past the end of its file.
QByteArray dataBeyondTheEnd()
{
    QByteArray bytes = runLengthBitmap(indexedPicture(40, 30, 256), Rle8);
    qToLittleEndian<quint32>(quint32(bytes.size() + 100), bytes.data() + 10);
    return bytes;
}

QImage rgb32(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class BitmapReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsBitmapsWhateverTheirName_data();
    void readsBitmapsWhateverTheirName();
    void refusesWhatIsNoBitmap_data();
    void refusesWhatIsNoBitmap();
    void refusesWhatThePicturesHeldLeaveNoRoomFor();

private:
    QString write(const QString &name, const QByteArray &bytes);

    std::unique_ptr<TestEnvironment> m_env;
};

void BitmapReaderTest::init()
{
    m_env = std::make_unique<TestEnvironment>(false);
}

void BitmapReaderTest::cleanup()
{
    m_env.reset();
}

// Writes a file at C:\QIP\<name>; its program path.
QString BitmapReaderTest::write(const QString &name, const QByteArray &bytes)
{
    writeFile(m_env->driveC() + QStringLiteral("/QIP/") + name, bytes);
    return QStringLiteral("C:\\QIP\\") + name;
}

void BitmapReaderTest::readsBitmapsWhateverTheirName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("image");

    const QImage wide = gradient(37, 21, QImage::Format_RGB888);
    const QImage large = gradient(1600, 1500, QImage::Format_RGB888);
    const QImage palette = gradient(16, 9, QImage::Format_Indexed8);
    const QImage mono = gradient(33, 5, QImage::Format_Mono);
    const QImage square = gradient(12, 12, QImage::Format_RGB888);
    QTest::newRow("24-bit") << QStringLiteral("clbg.bmp") << encoded(wide, "BMP") << wide;
    QTest::newRow("24-bit, top row first") << QStringLiteral("clbg.bmp") << topRowFirst(wide) << wide;
    QTest::newRow("24-bit, large") << QStringLiteral("clbg.bmp") << encoded(large, "BMP") << large;
    QTest::newRow("8-bit palette") << QStringLiteral("clbg.bmp") << encoded(palette, "BMP") << palette;
    QTest::newRow("1-bit") << QStringLiteral("clbg.bmp") << encoded(mono, "BMP") << mono;
    QTest::newRow("bitmap named .png") << QStringLiteral("splash.png") << encoded(square, "BMP") << square;

    // Run-length bitmaps as encoders write them: runs, alternations and literal stretches.
    const QImage runs8 = indexedPicture(301, 47, 256);
    const QImage runs4 = indexedPicture(157, 33, 16);
    QTest::newRow("run-length, 8-bit") << QStringLiteral("clbg.bmp") << runLengthBitmap(runs8, Rle8) << runs8;
    QTest::newRow("run-length, 4-bit") << QStringLiteral("clbg.bmp") << runLengthBitmap(runs4, Rle4) << runs4;
    // One colour in the longest runs there are: as much picture as so small a file can hold.
    QImage plain8(2550, 400, QImage::Format_Indexed8);
    plain8.setColorTable(greys(256));
    plain8.fill(3);
    QImage plain4(2550, 400, QImage::Format_Indexed8);
    plain4.setColorTable(greys(16));
    plain4.fill(3);
    QTest::newRow("run-length, 8-bit, longest runs")
        << QStringLiteral("clbg.bmp") << oneColour(2550, 400, Rle8) << plain8;
    QTest::newRow("run-length, 4-bit, longest runs")
        << QStringLiteral("clbg.bmp") << oneColour(2550, 400, Rle4) << plain4;
    QImage row(4 * 255, 1, QImage::Format_Indexed8);
    row.setColorTable(greys(256));
    row.fill(3);
    QTest::newRow("run-length, runs fill the row, no end mark")
        << QStringLiteral("clbg.bmp") << fourRuns(4 * 255) << row;
}

void BitmapReaderTest::readsBitmapsWhateverTheirName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, image);

    const QImage loaded = platform::loadBitmap(write(name, bytes)).pixmap.toImage();
    QCOMPARE(loaded.size(), image.size());
    QCOMPARE(rgb32(loaded), rgb32(image));
}

void BitmapReaderTest::refusesWhatIsNoBitmap_data()
{
    QTest::addColumn<QString>("kind"); // "bytes", or "missing" or "folder"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray bitmap = encoded(halves(64, 64), "BMP");
    const QString cutShort = QStringLiteral("файл обрезан: в нём меньше данных, чем нужно картинке");
    QTest::newRow("missing") << "missing" << QByteArray() << platform::systemReason(ENOENT);
    QTest::newRow("folder") << "folder" << QByteArray() << platform::systemReason(EISDIR);
    QTest::newRow("zero bytes") << "bytes" << QByteArray() << QStringLiteral("файл пуст");
    QTest::newRow("cut short") << "bytes" << bitmap.left(bitmap.size() / 2) << cutShort;
    QTest::newRow("PNG named .bmp") << "bytes" << encoded(halves(64, 64), "PNG")
                                    << QStringLiteral("это не картинка BMP или она повреждена");
    QTest::newRow("BM then noise") << "bytes"
                                   << "BM" + QByteArray(200, '\x7f')
                                   << QStringLiteral("это не картинка BMP или она повреждена");
    QTest::newRow("100000 x 100000") << "bytes" << claimingSize(100000, 100000)
                                     << QStringLiteral("картинка слишком велика (100000 × 100000)");
    QTest::newRow("10000 x 10000") << "bytes" << claimingSize(10000, 10000)
                                   << QStringLiteral("картинка слишком велика (10000 × 10000)");

    // Run-length data makes at most 255 pixels of every two bytes: a short file cannot hold a
    // large picture, whatever its header declares.
    QTest::newRow("run-length 8-bit, 8000 x 8000 ending at once")
        << "bytes" << endingAtOnce(8000, 8000, Rle8) << cutShort;
    QTest::newRow("run-length 4-bit, 8000 x 8000 ending at once")
        << "bytes" << endingAtOnce(8000, 8000, Rle4) << cutShort;
    QTest::newRow("run-length, one pixel more than the runs hold") << "bytes" << fourRuns(4 * 255 + 1) << cutShort;
    QTest::newRow("run-length, data beyond the end of the file") << "bytes" << dataBeyondTheEnd() << cutShort;
}

void BitmapReaderTest::refusesWhatIsNoBitmap()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString programPath = QStringLiteral("C:\\QIP\\Skins\\Blue.VX\\clbg.bmp");
    const QString file = platform::nativePath(programPath);
    QVERIFY(QDir().mkpath(m_env->driveC() + QStringLiteral("/QIP/Skins/Blue.VX")));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    else if (kind == QLatin1String("bytes"))
        writeFile(file, bytes);

    QCOMPARE(errorOf([&] { platform::loadBitmap(programPath); }),
             QStringLiteral("Cannot load picture \"%1\": %2").arg(file, reason));
}

// The memory for pictures read from files is given back when a picture goes; a picture that
// would pass it is refused before it is read, naming its file.
void BitmapReaderTest::refusesWhatThePicturesHeldLeaveNoRoomFor()
{
    const qint64 oldLimit = platform::PictureClaim::limit();
    const auto restore = qScopeGuard([&] { platform::PictureClaim::setLimit(oldLimit); });
    platform::PictureClaim::setLimit(platform::PictureClaim::inUse() + 3 * 300 * 200 * 4);
    const QImage wide = gradient(300, 200, QImage::Format_RGB888);
    const QString path = write(QStringLiteral("clbg.bmp"), encoded(wide, "BMP"));

    platform::LoadedPicture first = platform::loadBitmap(path);
    platform::LoadedPicture second = platform::loadBitmap(path);
    platform::LoadedPicture third = platform::loadBitmap(path);
    QCOMPARE(
        errorOf([&] { platform::loadBitmap(path); }),
        QStringLiteral("Cannot load picture \"%1\": картинке (300 × 200) не хватает памяти, оставшейся для картинок")
            .arg(platform::nativePath(path)));

    second = platform::LoadedPicture();
    QCOMPARE(rgb32(platform::loadBitmap(path).pixmap.toImage()), rgb32(wide));
    // An 8-bit picture needs its decoded copy besides the shown one while it is read.
    const QImage palette = gradient(300, 200, QImage::Format_Indexed8);
    const QString eightBit = write(QStringLiteral("msgbg.bmp"), encoded(palette, "BMP"));
    QVERIFY(errorOf([&] {
                platform::loadBitmap(eightBit);
            }).endsWith(QStringLiteral("(300 × 200) не хватает памяти, оставшейся для картинок")));
    first = platform::LoadedPicture();
    QCOMPARE(rgb32(platform::loadBitmap(eightBit).pixmap.toImage()), rgb32(palette));
}

QTEST_MAIN(BitmapReaderTest)
#include "tst_bitmapreader.moc"
