// The gallery's engine side: the packages it lists, thumbnails made through the bitmap reader
// (scaled, sharp at scale 2, hostile pictures refused without memory), the store's keys and
// their invalidation, and the bound of the memory cache.

#include "engine/Catalogue.h"
#include "engine/GalleryPackages.h"
#include "engine/ThumbnailCache.h"
#include "platform/BitmapReader.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"
#include "tests/support/FileEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace bitmapFiles;
using namespace engine;

namespace {

// Thumbnails must fit this box in logical pixels, and the pixel box is the box times the scale. A
// 200 x 400 picture at scale 1 is limited by its height: 120 / 400 = 0.3, giving 60 x 120.
const QSize Box(80, 120);

// The parent folder is made first so a picture can be written into a package folder that does not
// exist yet. Truncate drops the tail of an earlier, longer file at the same path. A failed open
// fails the test but returns only from this helper.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each picture is one solid colour in RGB888 with no alpha, so one sampled pixel tells which
// picture a thumbnail came from.
void writePicture(const QString &path, int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    writeBytes(path, encoded(image, "BMP"));
}

// The file is opened because setFileTime works only on an open file. The tests use this to keep
// the modification time the same, or change it, after a rewrite.
void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The centre pixel works for any thumbnail size, since each picture here is one flat colour.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class ThumbnailsTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole object. init empties it before each test.
    QTemporaryDir m_dir;
    // The package root, its staging folder (Staging joined to root) and the thumbnail store are
    // all under the temporary folder, with the store outside the root.
    QString root() const { return m_dir.path() + u"/QIP"_qs; }
    QString staging() const { return root() + Staging; }
    QString store() const { return m_dir.path() + u"/cache"_qs; }

private slots:
    // removeRecursively deletes the temporary folder itself, and mkpath then makes it again along
    // with every folder down to staging. The claim limit is reset because a test may lower it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(staging());
        platform::PictureClaim::setLimit(platform::PictureClaim::DefaultLimit);
    }

    // Of the four folders, the three ending in VX or vx are listed whatever the case of the
    // extension; Notes.txt is not. Only Зима.VX has a description, written in windows-1251 with
    // blank and padded lines before its text. Only Aqua.vx has a contact-list picture.
    void listsPackagesInTheCataloguesOrder()
    {
        for (const QString &name : {u"Зима.VX"_qs, u"Aqua.vx"_qs, u"Blue.VX"_qs, u"Notes.txt"_qs})
            QDir().mkpath(staging() + u'/' + name);
        writeBytes(staging() + u"/Зима.VX/desc.txt"_qs,
                   QStringEncoder("windows-1251")(u"\r\n  \r\n  Снежный скин  \r\nвторая"_qs));
        writePicture(staging() + u"/Aqua.vx/clbg.bmp"_qs, 20, 40, Qt::cyan);

        const QList<GalleryPackage> packages = galleryPackages(root());
        QStringList names;
        for (const GalleryPackage &package : packages)
            names << package.name;
        // The names must come in the catalogue's own order, not merely as the same set.
        QCOMPARE(names, usableSkinPackages(root()));
        QCOMPARE(names.size(), 3);
        for (const GalleryPackage &package : packages) {
            // Blank lines are skipped and spaces trimmed: the first line is the first one with
            // text in it.
            QCOMPARE(package.firstLine, package.name == u"Зима.VX"_qs ? u"Снежный скин"_qs : QString());
            // The search text covers the whole description, its second line too, after the folded
            // package name.
            QCOMPARE(package.searchText.contains(u"вторая"_qs), package.name == u"Зима.VX"_qs);
            QVERIFY(package.searchText.startsWith(searchFolded(package.name)));
            // Both picture paths end in backslash-separated names and are set even when the file
            // is absent.
            QVERIFY(package.contactList.path.endsWith(u"\\clbg.bmp"_qs));
            QVERIFY(package.chat.path.endsWith(u"\\msgbg.bmp"_qs));
            // A size of -1 marks a picture file that is not there; Aqua's contact list reports its
            // real byte size instead.
            QCOMPARE(package.chat.size, -1);
            QCOMPARE(package.contactList.size,
                     package.name == u"Aqua.vx"_qs ? QFileInfo(staging() + u"/Aqua.vx/clbg.bmp"_qs).size() : -1);
        }
    }

    // Folding lowers the case and turns ё and Ё into е, while й is kept apart from и.
    void foldsForSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case") << u"Зимний ВЕЧЕР Blue"_qs << u"зимний вечер blue"_qs;
        QTest::newRow("ё and Ё") << u"Ёлка ещё"_qs << u"елка еще"_qs;
        QTest::newRow("й stays") << u"Синий"_qs << u"синий"_qs;
    }
    void foldsForSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(searchFolded(text), folded);
    }

    // Each row is traced through the box times the scale. 400 x 300 at scale 1 gives 80 x 60,
    // since 80 / 400 = 0.2 is smaller than 120 / 300. 200 x 400 at scale 2 gives 120 x 240 in a
    // 160 x 240 box. 400 x 300 at scale 1.5 gives 120 x 90 in a 120 x 180 box. A 30 x 20 picture
    // is never enlarged.
    void scalesKeepingProportions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("tall contact list") << QSize(200, 400) << 1.0 << QSize(60, 120);
        QTest::newRow("wide chat") << QSize(400, 300) << 1.0 << QSize(80, 60);
        QTest::newRow("tall at scale 2") << QSize(200, 400) << 2.0 << QSize(120, 240);
        QTest::newRow("wide at scale 1.5") << QSize(400, 300) << 1.5 << QSize(120, 90);
        QTest::newRow("small keeps its size") << QSize(30, 20) << 2.0 << QSize(30, 20);
    }
    void scalesKeepingProportions()
    {
        QFETCH(QSize, picture);
        QFETCH(qreal, scale);
        QFETCH(QSize, thumbnail);
        // Every row writes the same path; writeBytes truncates, so no earlier row's bytes are left
        // over.
        const QString path = staging() + u"/P.VX/clbg.bmp"_qs;
        writeBytes(path, encoded(halves(picture.width(), picture.height()), "BMP"));
        const Thumbnail made = makeThumbnail(path, Box, scale);
        QVERIFY2(made.refusal.isEmpty(), qPrintable(made.refusal));
        QCOMPARE(made.image.size(), thumbnail);
        // The device pixel ratio equals the scale even when the picture kept its own size, so the
        // logical size is the pixel size divided by the scale.
        QCOMPARE(made.image.devicePixelRatio(), scale);
        // The picture itself, not a blur: red on the left, blue on the right.
        QCOMPARE(made.image.pixelColor(1, made.image.height() / 2), QColor(Qt::red));
        // One pixel in from each edge, the colours must still be pure, with no blend at the
        // border.
        QCOMPARE(made.image.pixelColor(made.image.width() - 2, made.image.height() / 2), QColor(Qt::blue));
    }

    // Every file is about a kilobyte, yet the first three declare 8000 x 8000 pixels. The reason
    // column is the file name the refusal text must name.
    void refusesWhatTheReaderRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("8000 x 8000 in a kilobyte, 8-bit runs") << endingAtOnce(8000, 8000, Rle8) << u"clbg.bmp"_qs;
        QTest::newRow("8000 x 8000 in a kilobyte, 4-bit runs") << endingAtOnce(8000, 8000, Rle4) << u"clbg.bmp"_qs;
        // The header is padded with zeros to 1024 bytes, so the pixel rows it announces are
        // absent.
        QTest::newRow("8000 x 8000 declared, rows missing")
            << headers(8000, 8000, 24, Rgb, {}, 8000 * 8000 * 3).leftJustified(1024, '\0') << u"clbg.bmp"_qs;
        QTest::newRow("not a bitmap") << QByteArray("just text") << u"clbg.bmp"_qs;
        // An empty row writes no file at all, so the path is missing.
        QTest::newRow("missing") << QByteArray() << u"clbg.bmp"_qs;
    }
    // A refusal must hold no picture claim afterwards and cost the cache only its text. It must
    // also leave nothing in the store under the 160 x 240 pixel size that scale 2 asks for.
    void refusesWhatTheReaderRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = staging() + u"/Hostile.VX/clbg.bmp"_qs;
        if (!bytes.isEmpty())
            writeBytes(path, bytes);
        // A missing file has size 0, so this holds for that row too.
        QVERIFY(QFileInfo(path).size() < 2048); // about a kilobyte
        ThumbnailCache cache(store());
        const Thumbnail made = cache.thumbnail(pictureFile(path), Box, 2.0);
        QVERIFY(made.image.isNull());
        QVERIFY2(made.refusal.contains(reason), qPrintable(made.refusal));
        QCOMPARE(platform::PictureClaim::inUse(), 0);
        QVERIFY(cache.memoryInUse() < 4096); // a refusal costs its text
        QVERIFY(!QFile::exists(cache.store().fileOf(pictureFile(path), thumbnailPixels(Box, 2.0))));
    }

    // The store names a thumbnail by the MD5 of the file's URI, in a folder named after the pixel
    // box. It writes PNG text chunks carrying the URI, size and modification time.
    void storesUnderTheFilesUriDigest()
    {
        // The variable is set only around defaultFolder, so the other tests use their explicit
        // store folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path() + u"/xdg"_qs));
        QCOMPARE(ThumbnailStore::defaultFolder(), m_dir.path() + u"/xdg/Lumeno/thumbnails"_qs);
        qunsetenv("XDG_CACHE_HOME");

        const QString path = staging() + u"/Зима 2.VX/clbg.bmp"_qs;
        writePicture(path, 200, 400, Qt::green);
        const PictureFile picture = pictureFile(path);
        ThumbnailCache cache(store());
        QVERIFY(!cache.thumbnail(picture, Box, 1.0).image.isNull());

        // The path has Cyrillic letters and a space. They are percent-encoded, with "/" left as it
        // is.
        const QByteArray uri = "file://" + QUrl::toPercentEncoding(path, "/");
        QCOMPARE(thumbnailUri(path), uri);
        // The folder is named 80x120 after the box asked for, not after the 60 x 120 thumbnail.
        const QString file = store() + u"/80x120/"_qs
            + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_qs;
        QCOMPARE(cache.store().fileOf(picture, QSize(80, 120)), file);
        // The text chunks as any PNG reader finds them (Qt's reader splits keys at colons).
        const QByteArray png = contentsOf(file);
        // A chunk's type is written just before its data, so this finds a tEXt chunk whose data is
        // exactly key, NUL, value. An index above 0 and before IDAT puts it among the header
        // chunks after the signature.
        const auto text = [&](const QByteArray &key, const QByteArray &value) {
            const QByteArray chunk = "tEXt" + key + '\0' + value;
            return png.indexOf(chunk) > 0 && png.indexOf(chunk) < png.indexOf("IDAT");
        };
        QVERIFY(text("Thumb::URI", uri));
        QVERIFY(text("Thumb::Size", QByteArray::number(QFileInfo(path).size())));
        QVERIFY(text("Thumb::MTime", QByteArray::number(QFileInfo(path).lastModified().toSecsSinceEpoch())));
        QImage stored;
        QVERIFY(stored.loadFromData(png, "PNG")); // the chunks' checksums are right
        // The stored file holds the thumbnail's pixels: 60 x 120 for a 200 x 400 picture.
        QCOMPARE(stored.size(), QSize(60, 120));
        // Written whole through a temporary name that is gone.
        QCOMPARE(namesIn(QFileInfo(file).path()), QStringList{QFileInfo(file).fileName()});
    }

    // The picture is replaced by one of another colour; the store answers only while its file's
    // size and time are those it was made from.
    void takesAStoredThumbnailOnlyForTheSameFile_data()
    {
        QTest::addColumn<bool>("sameTime");
        QTest::addColumn<QSize>("newSize");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("fromStore");
        // Rewriting at 200 x 402 changes the file's byte size. A 40 x 60 box looks in another size
        // folder, where nothing was stored.
        QTest::newRow("same size and time") << true << QSize(200, 400) << Box << true;
        QTest::newRow("other time") << false << QSize(200, 400) << Box << false;
        QTest::newRow("other size") << true << QSize(200, 402) << Box << false;
        QTest::newRow("other thumbnail size") << true << QSize(200, 400) << QSize(40, 60) << false;
    }
    // A new cache is built for each request, so its memory is empty: the second answer comes
    // either from the store or from the new blue picture.
    void takesAStoredThumbnailOnlyForTheSameFile()
    {
        QFETCH(bool, sameTime);
        QFETCH(QSize, newSize);
        QFETCH(QSize, box);
        QFETCH(bool, fromStore);
        const QString path = staging() + u"/P.VX/msgbg.bmp"_qs;
        const QDateTime time = QDateTime::currentDateTime().addDays(-3);
        writePicture(path, 200, 400, Qt::red);
        setModified(path, time);
        QCOMPARE(centreOf(ThumbnailCache(store()).thumbnail(pictureFile(path), Box, 1.0).image), QColor(Qt::red));

        writePicture(path, newSize.width(), newSize.height(), Qt::blue);
        setModified(path, sameTime ? time : time.addSecs(1));
        const Thumbnail again = ThumbnailCache(store()).thumbnail(pictureFile(path), box, 1.0);
        QCOMPARE(centreOf(again.image), fromStore ? QColor(Qt::red) : QColor(Qt::blue));
    }

    // The picture stays red whether the thumbnail is loaded or made again. The check shows only
    // that a halved PNG still gives a usable red image rather than a failed load.
    void aDamagedStoreFileIsMadeAgain()
    {
        const QString path = staging() + u"/P.VX/clbg.bmp"_qs;
        writePicture(path, 200, 400, Qt::red);
        const PictureFile picture = pictureFile(path);
        ThumbnailCache(store()).thumbnail(picture, Box, 1.0);
        // A store opened on the same folder gives the path the cache wrote.
        const QString file = ThumbnailStore(store()).fileOf(picture, QSize(80, 120));
        QFile::resize(file, QFileInfo(file).size() / 2);
        QCOMPARE(centreOf(ThumbnailCache(store()).thumbnail(picture, Box, 1.0).image), QColor(Qt::red));
    }

    // A file sits where the store folder would go, so no folder can be made there. The thumbnail
    // must still come back.
    void anUnwritableStoreIsNoError()
    {
        const QString path = staging() + u"/P.VX/clbg.bmp"_qs;
        writePicture(path, 200, 400, Qt::red);
        writeBytes(store(), "a file where the folder would be");
        const Thumbnail made = ThumbnailCache(store()).thumbnail(pictureFile(path), Box, 1.0);
        QCOMPARE(centreOf(made.image), QColor(Qt::red));
    }

    // The limit is 3 * 28,800 + 1000 = 87,400 bytes, room for three thumbnails but not four. After
    // 0, 1, 2 and the touch of 0, adding 3 pushes out 1 and adding 4 pushes out 2, leaving 0, 3
    // and 4.
    void memoryKeepsTheRecentlyUsedWithinItsBound()
    {
        // Each 60 x 120 thumbnail takes 28,800 bytes: room for three.
        const qint64 limit = 3 * 60 * 120 * 4 + 1000;
        ThumbnailCache cache(store(), limit);
        QList<PictureFile> pictures;
        for (int i = 0; i < 6; ++i) {
            const QString path = staging() + u"/P%1.VX/clbg.bmp"_qs.arg(i);
            // Red values 0, 40 and so on up to 200 give each picture its own colour.
            writePicture(path, 200, 400, QColor(i * 40, 0, 0));
            pictures << pictureFile(path);
        }
        for (int i = 0; i < 3; ++i)
            cache.thumbnail(pictures[i], Box, 1.0);
        QVERIFY(cache.cached(pictures[0], Box, 1.0)); // used now: the newest
        for (int i = 3; i < 5; ++i)
            cache.thumbnail(pictures[i], Box, 1.0);
        QVERIFY(cache.memoryInUse() <= limit);
        QVERIFY(cache.cached(pictures[0], Box, 1.0));
        QVERIFY(!cache.cached(pictures[1], Box, 1.0));
        QVERIFY(!cache.cached(pictures[2], Box, 1.0));
        QVERIFY(cache.cached(pictures[4], Box, 1.0));
        QVERIFY(!cache.cached(pictures[4], Box, 2.0)); // another scale is another thumbnail
        QCOMPARE(platform::PictureClaim::inUse(), 0); // the full-size pictures are gone
    }
};

// The tests need no window, so a core application runs them.
QTEST_GUILESS_MAIN(ThumbnailsTest)
#include "tst_thumbnails.moc"
