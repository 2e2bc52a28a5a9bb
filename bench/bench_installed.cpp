// The gallery's «Установленные» tab over 300 installed skins (a 200 × 400 contact-list picture and
// 40 small files each): listing the skins (their sizes and file counts measured), and turning to
// the tab to its first screen of thumbnails painted, with the thumbnail cache warm (stored
// thumbnails, nothing in memory). Goal: within 300 ms.
//
//   bench_installed [work folder]     needs an X server (xvfb-run -a bench/bench_installed)

#include "bench/PaintUntil.h"
#include "engine/InstalledSkins.h"
#include "engine/ThumbnailCache.h"
#include "gallery/GalleryModel.h"
#include "gallery/InstalledSkinsPage.h"
#include "gallery/SkinGallery.h"
#include "gallery/ThumbnailLoader.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Skins = 300;
constexpr int SmallFiles = 40;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void writeSkins(const QString &skins)
{
    for (int i = 0; i < Skins; ++i) {
        const QString skin = skins + QStringLiteral("/Скин %1").arg(i, 3, 10, QLatin1Char('0'));
        QDir().mkpath(skin + QStringLiteral("/Smilies"));
        QImage image(200, 400, QImage::Format_RGB888);
        image.fill(QColor::fromHsv(i * 37 % 360, 120, 230));
        writeFile(skin + QStringLiteral("/clbg.bmp"), bitmapFiles::encoded(image, "BMP"));
        for (int file = 0; file < SmallFiles; ++file)
            writeFile(skin + QStringLiteral("/Smilies/%1.gif").arg(file), QByteArray(2048, char(file)));
    }
    writeFile(skins + QStringLiteral("/current.cfg"), "Скин 000\r\n1\r\n");
}

// Every tile in view has its contact-list thumbnail (or its placeholder) in memory.
bool screenReady(QListView *view)
{
    const QRect shown = view->viewport()->rect();
    const QAbstractItemModel *model = view->model();
    if (model->rowCount() == 0)
        return false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (view->visualRect(index).intersects(shown)
            && index.data(GalleryModel::ContactListRole).value<QImage>().isNull()
            && index.data(GalleryModel::ContactListRefusalRole).toString().isEmpty())
            return false;
    }
    return true;
}

// Milliseconds from turning to the tab of a gallery just opened to its first screen painted.
double turnToFirstScreen(SkinGallery &gallery, const QString &root)
{
    gallery.open(root);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    gallery.pages()->setCurrentWidget(gallery.installedPage());
    QListView *view = gallery.installedPage()->view();
    paintUntil(view, screenReady);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    FileEnvironment env;
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString root = work + QStringLiteral("/QIP");
    const QString store = work + QStringLiteral("/thumbnails");
    QDir(root).removeRecursively();
    QDir(store).removeRecursively();
    std::printf("writing %d skins in %s…\n", Skins, qPrintable(work));
    writeSkins(root + QStringLiteral("/Skins"));
    engine::installedSkins(root); // the page cache warm, as after any listing
    QElapsedTimer listing;
    listing.start();
    engine::installedSkins(root);
    const double listed = listing.nsecsElapsed() / 1e6;

    // Cold, to store the thumbnails.
    auto gallery = std::make_unique<SkinGallery>(nullptr, std::make_shared<engine::ThumbnailCache>(store));
    gallery->resize(1000, 700);
    gallery->show();
    const double cold = turnToFirstScreen(*gallery, root);
    gallery->installedPage()->loader()->waitForIdle();
    gallery.reset();

    std::vector<double> warm;
    for (int run = 0; run < 5; ++run) {
        gallery = std::make_unique<SkinGallery>(nullptr, std::make_shared<engine::ThumbnailCache>(store));
        gallery->resize(1000, 700);
        gallery->show();
        warm.push_back(turnToFirstScreen(*gallery, root));
        gallery->installedPage()->loader()->waitForIdle();
        gallery.reset();
    }
    std::sort(warm.begin(), warm.end());
    std::printf("listing %d installed skins: %.1f ms\n", Skins, listed);
    std::printf("«Установленные» to its first screen, no stored thumbnails: %.1f ms\n", cold);
    std::printf("«Установленные» to its first screen, cache warm: median %.1f ms (of 5; goal 300)\n", warm[2]);
    return 0;
}
