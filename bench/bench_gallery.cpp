// «Галерея скинов» over 1,000 packages (a 200 × 400 contact-list picture and a 400 × 300 chat
// picture each, 24-bit, and one package of hostile pictures): the first screen of thumbnails
// painted with no thumbnail cache (the pictures in the page cache) and with the cache warm, a
// keystroke in the search field to the filtered view painted, the median frame of scrolling
// the whole gallery, and the memory the gallery takes above the program's before it opened.
//
//   bench_gallery [work folder]     needs an X server (xvfb-run -a bench/bench_gallery)
//   The packages take some 600 MB in the work folder (a temporary folder by default).

#include "bench/PaintUntil.h"
#include "engine/GalleryPackages.h"
#include "engine/ThumbnailCache.h"
#include "gallery/GalleryModel.h"
#include "gallery/SkinGallery.h"
#include "gallery/StagedPackagesPage.h"
#include "gallery/ThumbnailLoader.h"
#include "platform/BitmapReader.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Packages = 1000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray picture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return bitmapFiles::encoded(image, "BMP");
}

void writePackages(const QString &staging)
{
    const QStringEncoder ansi("windows-1251");
    for (int i = 0; i < Packages; ++i) {
        const QString package = staging + QStringLiteral("/Скин %1.VX").arg(i, 4, 10, QLatin1Char('0'));
        QDir().mkpath(package);
        writeFile(package + QStringLiteral("/clbg.bmp"), picture(200, 400, i));
        writeFile(package + QStringLiteral("/msgbg.bmp"), picture(400, 300, i + 1));
        writeFile(
            package + QStringLiteral("/desc.txt"),
            QStringEncoder("windows-1251")(QStringLiteral("Скин номер %1: %2 тёплые тона\r\nАвтор: тест\r\n")
                                               .arg(i)
                                               .arg(i % 7 ? QStringLiteral("светлый") : QStringLiteral("ёлочный"))));
    }
    const QString hostile = staging + QStringLiteral("/Hostile.VX");
    QDir().mkpath(hostile);
    writeFile(hostile + QStringLiteral("/clbg.bmp"), bitmapFiles::endingAtOnce(8000, 8000, bitmapFiles::Rle8));
    writeFile(hostile + QStringLiteral("/msgbg.bmp"), bitmapFiles::endingAtOnce(8000, 8000, bitmapFiles::Rle4));
}

// Every tile in view has both its thumbnails (or their placeholders) in memory.
bool screenReady(QListView *view)
{
    const QRect shown = view->viewport()->rect();
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!view->visualRect(index).intersects(shown))
            continue;
        const bool contactList = !index.data(GalleryModel::ContactListRole).value<QImage>().isNull()
            || !index.data(GalleryModel::ContactListRefusalRole).toString().isEmpty();
        const bool chat = !index.data(GalleryModel::ChatRole).value<QImage>().isNull()
            || !index.data(GalleryModel::ChatRefusalRole).toString().isEmpty();
        if (!contactList || !chat)
            return false;
    }
    return true;
}

// Milliseconds from opening the gallery to its first screen of thumbnails painted.
double openToFirstScreen(SkinGallery &gallery, const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    gallery.open(root);
    QListView *view = gallery.stagedPage()->view();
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
    const QString staging = root + QStringLiteral("/Skins/Для установки через Lumeno");
    const QString store = work + QStringLiteral("/thumbnails");
    QDir(root).removeRecursively();
    QDir(store).removeRecursively();
    std::printf("writing %d packages in %s…\n", Packages, qPrintable(work));
    writePackages(staging);
    engine::galleryPackages(root); // the page cache warm, as after any listing
    QElapsedTimer listing;
    listing.start();
    engine::galleryPackages(root);
    const double listed = listing.nsecsElapsed() / 1e6;

    const double baseline = residentMiB();
    double peak = 0;

    // Cold: no stored thumbnails.
    auto gallery = std::make_unique<SkinGallery>(nullptr, std::make_shared<engine::ThumbnailCache>(store));
    gallery->resize(1000, 700);
    const double cold = openToFirstScreen(*gallery, root);
    gallery->stagedPage()->loader()->waitForIdle();
    gallery.reset();

    // Warm: stored thumbnails, nothing in memory.
    gallery = std::make_unique<SkinGallery>(nullptr, std::make_shared<engine::ThumbnailCache>(store));
    gallery->resize(1000, 700);
    const double warm = openToFirstScreen(*gallery, root);
    QListView *view = gallery->stagedPage()->view();

    // Keystrokes: "ёлочный" typed letter by letter, then cleared.
    std::vector<double> keystrokes;
    QLineEdit *search = gallery->stagedPage()->searchField();
    search->setFocus();
    for (const QChar letter : QStringLiteral("ёлочный")) {
        QElapsedTimer timer;
        timer.start();
        // As the keyboard gives it: QTest's own typing knows Latin-1 only.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(search, &press);
        view->viewport()->repaint();
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    const qsizetype found = view->model()->rowCount();
    {
        QElapsedTimer timer;
        timer.start();
        search->clear();
        view->viewport()->repaint();
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
    }

    // Scrolling the whole gallery, a third of a screen a frame.
    std::vector<double> frames;
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    const int step = std::max(1, view->viewport()->height() / 3);
    for (int at = 0; at <= bar->maximum(); at += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(at);
        view->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents(); // thumbnails made meanwhile come in
        peak = std::max(peak, residentMiB());
    }
    gallery->stagedPage()->loader()->waitForIdle();
    QCoreApplication::processEvents();
    peak = std::max(peak, residentMiB());

    std::printf("first screen painted, cold (no thumbnail cache): %.0f ms (goal 2000)\n", cold);
    std::printf("first screen painted, warm (thumbnail cache):    %.0f ms (goal 300)\n", warm);
    std::printf("  of which listing the packages: %.0f ms\n", listed);
    std::printf("keystroke to filtered view painted: median %.1f ms, slowest %.1f ms (goal 30); %lld of %d found\n",
                median(keystrokes), *std::max_element(keystrokes.begin(), keystrokes.end()), qlonglong(found),
                Packages + 1);
    std::printf("scrolling %zu frames: median %.1f ms, slowest %.1f ms (goal 16)\n", frames.size(), median(frames),
                *std::max_element(frames.begin(), frames.end()));
    std::printf("memory above the program before opening: %.0f MiB at the most (goal 150); thumbnails in memory "
                "%.0f MiB; pictures held now %lld bytes\n",
                peak - baseline, gallery->stagedPage()->loader()->cache().memoryInUse() / 1048576.0,
                qlonglong(platform::PictureClaim::inUse()));
    return 0;
}
