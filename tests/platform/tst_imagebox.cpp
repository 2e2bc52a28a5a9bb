#include "platform/Error.h"
#include "platform/ImageBox.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QtEndian>

using platform::ImageBox;

namespace {

const QColor Beneath(0, 128, 0); // the parent's colour, seen where the picture does not cover

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Left half red, right half blue: a stretch moves the border, natural size keeps it.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

QImage gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image.convertToFormat(format);
}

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

// A parent painting a plain colour with a picture control on top, shown in the X server.
struct Scene
{
    Scene(QSize boxSize)
    {
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Beneath);
        parent.setPalette(palette);
        parent.resize(300, 300);
        box.setGeometry(QRect(QPoint(0, 0), boxSize));
        parent.show();
    }

    QColor at(int x, int y) { return parent.grab().toImage().pixelColor(x, y); }

    QWidget parent;
    ImageBox box{&parent};
};

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

class ImageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsBitmapsWhateverTheirName_data();
    void loadsBitmapsWhateverTheirName();
    void refusesWhatIsNoBitmap_data();
    void refusesWhatIsNoBitmap();
    void failedLoadKeepsThePicture();
    void naturalSizeIsClippedAndShowsWhatLiesBeneath();
    void stretchFillsTheBoxAndSurvivesNewPictures();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void ImageBoxTest::init()
{
    m_env = std::make_unique<TestEnvironment>(false);
}

void ImageBoxTest::cleanup()
{
    m_env.reset();
}

void ImageBoxTest::loadsBitmapsWhateverTheirName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("topFirst");
    QTest::newRow("24-bit") << QStringLiteral("clbg.bmp") << gradient(37, 21, QImage::Format_RGB888) << false;
    QTest::newRow("24-bit, top row first") << QStringLiteral("clbg.bmp") << gradient(37, 21, QImage::Format_RGB888) << true;
    QTest::newRow("24-bit, large") << QStringLiteral("clbg.bmp") << gradient(1600, 1500, QImage::Format_RGB888) << false;
    QTest::newRow("8-bit palette") << QStringLiteral("clbg.bmp") << gradient(16, 9, QImage::Format_Indexed8) << false;
    QTest::newRow("1-bit") << QStringLiteral("clbg.bmp") << gradient(33, 5, QImage::Format_Mono) << false;
    QTest::newRow("bitmap named .png") << QStringLiteral("splash.png") << gradient(12, 12, QImage::Format_RGB888) << false;
}

void ImageBoxTest::loadsBitmapsWhateverTheirName()
{
    QFETCH(QString, name);
    QFETCH(QImage, image);
    QFETCH(bool, topFirst);
    TestEnvironment::writeFile(m_env->driveC() + QStringLiteral("/QIP/") + name,
                               topFirst ? topRowFirst(image) : encoded(image, "BMP"));

    const QImage loaded = platform::loadBitmap(QStringLiteral("C:\\QIP\\") + name).toImage();
    QCOMPARE(loaded.size(), image.size());
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

void ImageBoxTest::refusesWhatIsNoBitmap_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("No such file or directory");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("is a folder");
    QTest::newRow("zero bytes") << QStringLiteral("empty") << QStringLiteral("the file is empty");
    QTest::newRow("cut short") << QStringLiteral("truncated") << QStringLiteral("the file is cut short");
    QTest::newRow("PNG named .bmp") << QStringLiteral("png") << QStringLiteral("not a valid bitmap");
    QTest::newRow("BM then noise") << QStringLiteral("noise") << QStringLiteral("not a valid bitmap");
    QTest::newRow("100000 x 100000") << QStringLiteral("huge") << QStringLiteral("picture too large (100000 × 100000)");
    QTest::newRow("10000 x 10000") << QStringLiteral("many pixels") << QStringLiteral("picture too large (10000 × 10000)");
}

void ImageBoxTest::refusesWhatIsNoBitmap()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString programPath = QStringLiteral("C:\\QIP\\Skins\\Blue.VX\\clbg.bmp");
    const QString file = platform::nativePath(programPath);
    QVERIFY(QDir().mkpath(m_env->driveC() + QStringLiteral("/QIP/Skins/Blue.VX")));

    const QByteArray bitmap = encoded(halves(64, 64), "BMP");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    else if (kind == QLatin1String("empty"))
        TestEnvironment::writeFile(file, QByteArray());
    else if (kind == QLatin1String("truncated"))
        TestEnvironment::writeFile(file, bitmap.left(bitmap.size() / 2));
    else if (kind == QLatin1String("png"))
        TestEnvironment::writeFile(file, encoded(halves(64, 64), "PNG"));
    else if (kind == QLatin1String("noise"))
        TestEnvironment::writeFile(file, "BM" + QByteArray(200, '\x7f'));
    else if (kind == QLatin1String("huge"))
        TestEnvironment::writeFile(file, claimingSize(100000, 100000));
    else if (kind == QLatin1String("many pixels"))
        TestEnvironment::writeFile(file, claimingSize(10000, 10000));

    QString message;
    try {
        platform::loadBitmap(programPath);
    } catch (const platform::Error &error) {
        message = error.message();
    }
    QCOMPARE(message, QStringLiteral("Cannot load picture \"%1\": %2").arg(file, reason));
}

void ImageBoxTest::failedLoadKeepsThePicture()
{
    ImageBox box;
    const QImage original = halves(20, 10);
    box.setPicture(QPixmap::fromImage(original));
    TestEnvironment::writeFile(m_env->root() + QStringLiteral("/empty.bmp"), QByteArray());

    QVERIFY_THROWS_EXCEPTION(platform::Error, box.loadFromFile(m_env->root() + QStringLiteral("/empty.bmp")));
    QVERIFY_THROWS_EXCEPTION(platform::Error, box.loadFromFile(m_env->root() + QStringLiteral("/missing.bmp")));
    QCOMPARE(box.picture().toImage().convertToFormat(QImage::Format_RGB888), original);

    const QImage next = gradient(8, 8, QImage::Format_RGB888);
    box.loadFromFile(TestEnvironment::writeFile(m_env->root() + QStringLiteral("/next.bmp"), encoded(next, "BMP")));
    QCOMPARE(box.picture().toImage().convertToFormat(QImage::Format_RGB888), next);
}

void ImageBoxTest::naturalSizeIsClippedAndShowsWhatLiesBeneath()
{
    Scene scene(QSize(100, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&scene.parent));

    scene.box.setPicture(QPixmap::fromImage(halves(40, 30)));
    QCOMPARE(scene.at(5, 5), QColor(Qt::red));
    QCOMPARE(scene.at(35, 25), QColor(Qt::blue));
    QCOMPARE(scene.at(45, 5), Beneath); // right of the picture
    QCOMPARE(scene.at(5, 35), Beneath); // below it
    QCOMPARE(scene.at(150, 150), Beneath);

    // Larger than the box: its own size from the top-left corner, cut at the box's edges.
    scene.box.setPicture(QPixmap::fromImage(halves(400, 300)));
    QCOMPARE(scene.at(99, 79), QColor(Qt::red));
    QCOMPARE(scene.at(101, 5), Beneath);
    QCOMPARE(scene.at(5, 81), Beneath);
}

void ImageBoxTest::stretchFillsTheBoxAndSurvivesNewPictures()
{
    Scene scene(QSize(100, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&scene.parent));
    scene.box.setStretch(true);

    scene.box.setPicture(QPixmap::fromImage(halves(10, 6)));
    QVERIFY(near(scene.at(5, 75), Qt::red));
    QVERIFY(near(scene.at(95, 75), Qt::blue));
    QCOMPARE(scene.at(101, 40), Beneath);

    // A picture larger than the box is squeezed into it.
    scene.box.setPicture(QPixmap::fromImage(halves(400, 300)));
    QVERIFY(near(scene.at(40, 70), Qt::red));
    QVERIFY(near(scene.at(60, 70), Qt::blue));

    // The stretched picture follows the box's size.
    scene.box.resize(200, 160);
    QVERIFY(near(scene.at(90, 150), Qt::red));
    QVERIFY(near(scene.at(195, 150), Qt::blue));

    scene.box.setStretch(false);
    QCOMPARE(scene.at(195, 150), QColor(Qt::red));
}

QTEST_MAIN(ImageBoxTest)
#include "tst_imagebox.moc"
