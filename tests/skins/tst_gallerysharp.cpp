// The gallery on a screen scaled by two: thumbnails are made at twice the pixels and drawn one
// picture pixel to one screen pixel, so they are as sharp as the screen allows.

#include "tests/support/SkinsFixture.h"

#include "gallery/GalleryModel.h"
#include "gallery/SkinGallery.h"
#include "gallery/StagedPackagesPage.h"
#include "tests/support/BitmapFiles.h"

#include <QApplication>
#include <QListView>

using namespace skinsFixture;

class GallerySharpTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void thumbnailsTakeTheScreensPixels();
};

void GallerySharpTest::thumbnailsTakeTheScreensPixels()
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_env->root() + QStringLiteral("/cache")));
    const QString root = m_env->copyDemoQip();
    // Stripes one picture pixel wide: any scaling on the way would blur them.
    QImage stripes(200, 400, QImage::Format_RGB888);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 2 ? Qt::black : Qt::white);
    QDir().mkpath(packageOf(root, QStringLiteral("Stripes.VX")));
    writeFile(packageOf(root, QStringLiteral("Stripes.VX/clbg.bmp")), bitmapFiles::encoded(stripes, "BMP"));
    startProgram(*m_env);
    setRoot(*m_env, root);
    QCOMPARE(Form2->devicePixelRatio(), 2);
    Form2->OpenSkinGallery();
    auto *gallery = Form2->findChild<SkinGallery *>();
    QVERIFY(gallery);
    QListView *view = gallery->stagedPage()->view();
    const QModelIndex tile
        = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Stripes.VX")).value(0);
    QVERIFY(tile.isValid());
    QImage thumbnail;
    QTRY_VERIFY(!(thumbnail = tile.data(GalleryModel::ContactListRole).value<QImage>()).isNull());
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    // 200 × 400 fits a 96 × 112 box as 56 × 112 points: 112 × 224 pixels at scale 2.
    QCOMPARE(thumbnail.size(), QSize(112, 224));
    QCOMPARE(thumbnail.deviceIndependentSize(), QSizeF(56, 112));

    // Drawn on the screen pixel for pixel: a row of the view shows the thumbnail's own pixels.
    view->scrollTo(tile);
    QTest::qWait(50);
    const QImage shown = view->viewport()->grab().toImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QByteArray row
        = QByteArray(reinterpret_cast<const char *>(thumbnail.constScanLine(100)), thumbnail.bytesPerLine());
    const QImage plain = shown.convertToFormat(QImage::Format_RGB32);
    bool found = false;
    for (int y = 0; y < plain.height() && !found; ++y) {
        const QByteArray line(reinterpret_cast<const char *>(plain.constScanLine(y)), plain.bytesPerLine());
        found = line.contains(row);
    }
    QVERIFY2(found, "the thumbnail's pixels are not on the screen as they are");
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2"); // a screen scaled by two, before the application starts
    QApplication application(argc, argv);
    GallerySharpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gallerysharp.moc"
