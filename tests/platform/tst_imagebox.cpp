#include "platform/BitmapReader.h"
#include "platform/Error.h"
#include "platform/ImageBox.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

using platform::ImageBox;
using platform::PictureClaim;

using namespace bitmapFiles;

namespace {

const QColor Beneath(0, 128, 0); // the parent's colour, seen where the picture does not cover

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

// The program's reader of built-in pictures, as the test stands it in: counts its reads.
int g_builtInReads = 0;

QPixmap readBuiltIn(const QString &name)
{
    ++g_builtInReads;
    return name == QLatin1String(":/pictures/halves.png") ? QPixmap::fromImage(halves(40, 30)) : QPixmap();
}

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

    void failedLoadKeepsThePicture();
    void picturesFromFilesClaimMemoryWhileShown();
    void pictureBeyondTheMemoryLeftWaitsForAnotherToGo();
    void naturalSizeIsClippedAndShowsWhatLiesBeneath();
    void stretchFillsTheBoxAndSurvivesNewPictures();
    void builtInPictureIsReadWhenFirstNeeded();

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

void ImageBoxTest::failedLoadKeepsThePicture()
{
    ImageBox box;
    const QImage original = halves(20, 10);
    box.setPicture(QPixmap::fromImage(original));
    writeFile(m_env->root() + QStringLiteral("/empty.bmp"), QByteArray());

    QVERIFY_THROWS_EXCEPTION(platform::Error, box.loadFromFile(m_env->root() + QStringLiteral("/empty.bmp")));
    QVERIFY_THROWS_EXCEPTION(platform::Error, box.loadFromFile(m_env->root() + QStringLiteral("/missing.bmp")));
    QCOMPARE(box.picture().toImage().convertToFormat(QImage::Format_RGB888), original);

    const QImage next = gradient(8, 8, QImage::Format_RGB888);
    box.loadFromFile(writeFile(m_env->root() + QStringLiteral("/next.bmp"), encoded(next, "BMP")));
    QCOMPARE(box.picture().toImage().convertToFormat(QImage::Format_RGB888), next);
}

// A picture read from a file claims its memory while a control shows it, once however many
// controls share it; a picture replaced, dropped or gone with its control gives it back.
void ImageBoxTest::picturesFromFilesClaimMemoryWhileShown()
{
    const qint64 none = PictureClaim::inUse();
    const QString large = writeFile(m_env->root() + QStringLiteral("/large.bmp"),
                                    encoded(gradient(200, 100, QImage::Format_RGB888), "BMP"));
    const QString small = writeFile(m_env->root() + QStringLiteral("/small.bmp"),
                                    encoded(gradient(50, 40, QImage::Format_Indexed8), "BMP"));
    constexpr qint64 Large = 200 * 100 * 4;
    constexpr qint64 Small = 50 * 40 * 4;

    ImageBox first;
    ImageBox second;
    first.loadFromFile(large);
    QCOMPARE(PictureClaim::inUse(), none + Large);
    second.setPictureOf(first);
    QCOMPARE(PictureClaim::inUse(), none + Large);
    first.loadFromFile(small); // the second control still shows the large one
    QCOMPARE(PictureClaim::inUse(), none + Large + Small);
    second.setPicture(QPixmap::fromImage(halves(300, 300))); // a built-in picture claims nothing
    QCOMPARE(PictureClaim::inUse(), none + Small);
    {
        ImageBox third;
        third.loadFromFile(large);
        QCOMPARE(PictureClaim::inUse(), none + Small + Large);
    }
    QCOMPARE(PictureClaim::inUse(), none + Small);
    first.setPicture(QPixmap());
    QCOMPARE(PictureClaim::inUse(), none);
}

void ImageBoxTest::pictureBeyondTheMemoryLeftWaitsForAnotherToGo()
{
    const qint64 oldLimit = PictureClaim::limit();
    const auto restore = qScopeGuard([&] { PictureClaim::setLimit(oldLimit); });
    PictureClaim::setLimit(PictureClaim::inUse() + 100000);
    const QImage large = gradient(200, 100, QImage::Format_RGB888); // 80000 bytes shown
    const QString file = writeFile(m_env->root() + QStringLiteral("/large.bmp"), encoded(large, "BMP"));
    const QString other = writeFile(m_env->root() + QStringLiteral("/small.bmp"),
                                    encoded(gradient(50, 40, QImage::Format_RGB888), "BMP"));

    ImageBox first;
    ImageBox second;
    const QImage before = halves(20, 10);
    second.setPicture(QPixmap::fromImage(before));
    first.loadFromFile(file);
    QCOMPARE(
        errorOf([&] { second.loadFromFile(file); }),
        QStringLiteral("Cannot load picture \"%1\": картинке (200 × 100) не хватает памяти, оставшейся для картинок")
            .arg(file));
    QCOMPARE(second.picture().toImage().convertToFormat(QImage::Format_RGB888), before);

    first.loadFromFile(other);
    second.loadFromFile(file);
    QCOMPARE(second.picture().toImage().convertToFormat(QImage::Format_RGB888), large);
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

// A built-in picture is named at creation and read only when the control is drawn or its
// picture asked for; once read, or replaced, it is not read again.
void ImageBoxTest::builtInPictureIsReadWhenFirstNeeded()
{
    ImageBox::setBuiltInPictureReader(readBuiltIn);
    const auto restore = qScopeGuard([] { ImageBox::setBuiltInPictureReader(nullptr); });
    g_builtInReads = 0;
    Scene scene(QSize(100, 80));
    scene.box.setBuiltInPicture(QStringLiteral(":/pictures/halves.png"));
    ImageBox unshown;
    unshown.setBuiltInPicture(QStringLiteral(":/pictures/halves.png"));
    QCOMPARE(g_builtInReads, 0);

    QVERIFY(QTest::qWaitForWindowExposed(&scene.parent));
    QCOMPARE(scene.at(5, 5), QColor(Qt::red));
    QCOMPARE(scene.at(35, 25), QColor(Qt::blue));
    QCOMPARE(g_builtInReads, 1);
    scene.box.update();
    QCOMPARE(scene.at(5, 5), QColor(Qt::red));
    QCOMPARE(g_builtInReads, 1);

    // Another control showing the same picture shows it, read or not yet.
    ImageBox copy;
    copy.setPictureOf(unshown);
    QCOMPARE(copy.picture().toImage().convertToFormat(QImage::Format_RGB888), halves(40, 30));
    QCOMPARE(copy.builtInPicture(), QStringLiteral(":/pictures/halves.png"));

    // A picture from a file takes its place for good.
    const QImage file = gradient(8, 8, QImage::Format_RGB888);
    unshown.loadFromFile(writeFile(m_env->root() + QStringLiteral("/file.bmp"), encoded(file, "BMP")));
    QVERIFY(unshown.builtInPicture().isEmpty());
    QCOMPARE(unshown.picture().toImage().convertToFormat(QImage::Format_RGB888), file);
    scene.box.setPicture(QPixmap());
    QVERIFY(scene.box.picture().isNull());
    QCOMPARE(scene.at(5, 5), Beneath);
}

QTEST_MAIN(ImageBoxTest)
#include "tst_imagebox.moc"
