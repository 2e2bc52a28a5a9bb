// A skin package from a stranger whose pictures declare far more than they hold, or hold huge
// pictures in little room: previewing every page and right-clicking every picture, again and
// again, keeps the program's memory bounded, and each refused picture gives one error naming it.

#include "tests/preview/PreviewFixture.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/FileChecks.h"
#include "tests/support/Pointer.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace previewFixture;

namespace {

constexpr qint64 PeakLimitKb = 512 * 1024;

// The most memory this process has held so far (its high-water mark), in kilobytes.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+) kB$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The other-windows pictures, loaded by right-clicking their image.
const QList<std::pair<QString, QString>> OtherWindowsPictures{
    {"Image20", "splash.bmp"},  {"Image21", "fademsgt.bmp"}, {"Image22", "fademsg.bmp"}, {"Image23", "fadehlpt.bmp"},
    {"Image24", "fadehlp.bmp"}, {"Image25", "fadesrvt.bmp"}, {"Image26", "fadesrv.bmp"},
};

} // namespace

class PictureMemoryTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }

    void hostilePackageKeepsMemoryBounded_data();
    void hostilePackageKeepsMemoryBounded();
};

void PictureMemoryTest::hostilePackageKeepsMemoryBounded_data()
{
    QTest::addColumn<QByteArray>("eightBit");
    QTest::addColumn<QByteArray>("fourBit");
    QTest::addColumn<bool>("nothingShown");

    using namespace bitmapFiles;
    QTest::newRow("8000 x 8000, ending at once")
        << endingAtOnce(8000, 8000, Rle8) << endingAtOnce(8000, 8000, Rle4) << true;
    // Half a megabyte of runs really does hold 8000 × 8000 pixels.
    QTest::newRow("8000 x 8000, runs all through")
        << oneColour(8000, 8000, Rle8) << oneColour(8000, 8000, Rle4) << false;
    // A few of these fit at once; the rest must wait for them to go.
    QTest::newRow("4000 x 4000, runs all through")
        << oneColour(4000, 4000, Rle8) << oneColour(4000, 4000, Rle4) << false;
}

void PictureMemoryTest::hostilePackageKeepsMemoryBounded()
{
    QFETCH(QByteArray, eightBit);
    QFETCH(QByteArray, fourBit);
    QFETCH(bool, nothingShown);
    const QString root = startWithDemoQip(*m_env);
    const QString package = packageOf(root, QStringLiteral("Hostile.VX"));
    QList<std::pair<QString, QString>> pictures{{"Image10", "clbg.bmp"}, {"Image15", "msgbg.bmp"}};
    pictures += OtherWindowsPictures;
    for (qsizetype i = 0; i < pictures.size(); ++i)
        writeFile(package + QLatin1Char('/') + pictures[i].second, i % 2 ? fourBit : eightBit);
    // Fitting on: the pictures are also scaled to their areas.
    Form2->Button16->click();
    Form2->Button18->click();
    chooseSkin(QStringLiteral("Hostile.VX"));

    // Each load either shows the new picture or gives one error naming the file, never both.
    int shown = 0;
    const auto load = [&](const std::pair<QString, QString> &picture, const std::function<void()> &action) {
        const auto *image = Form2->findChild<platform::ImageBox *>(picture.first);
        const qint64 before = image->picture().cacheKey();
        const qsizetype errors = errorsShown(*m_env).size();
        action();
        QCoreApplication::processEvents();
        const QStringList after = errorsShown(*m_env);
        const bool replaced = image->picture().cacheKey() != before;
        shown += replaced;
        if (replaced)
            QCOMPARE(after.size(), errors);
        else if (after.size() != errors + 1 || !after.last().contains(package + QLatin1Char('/') + picture.second))
            QFAIL(qPrintable(picture.second + QStringLiteral(": neither shown nor named in one error")));
    };
    for (int round = 0; round < 3; ++round) {
        load(pictures[0], [] { Form3->Button1->click(); });
        load(pictures[1], [] { Form3->Button2->click(); });
        Form3->Button3->click();
        for (const auto &picture : OtherWindowsPictures)
            load(picture, [&] { rightClick(Form2->findChild<QWidget *>(picture.first)); });
    }

    const qint64 peak = peakMemoryKb();
    qInfo("%d of %lld loads shown; peak memory (VmHWM): %lld kB", shown, 3 * pictures.size(), peak);
    QVERIFY(peak > 0);
    QVERIFY2(peak < PeakLimitKb, qPrintable(QStringLiteral("peak memory %1 MiB").arg(peak / 1024)));
    if (nothingShown)
        QCOMPARE(shown, 0);
}

QTEST_MAIN(PictureMemoryTest)
#include "tst_picturememory.moc"
