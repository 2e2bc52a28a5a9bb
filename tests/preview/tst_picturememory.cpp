// A skin package from a stranger whose pictures declare far more than they hold, or hold huge
// pictures in little room: previewing every page and right-clicking every picture, again and
// again, keeps the program's memory bounded, and each refused picture gives one error naming it.

#include "tests/preview/PreviewFixture.h"
#include "tests/support/BitmapFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QWindow>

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

// Every picture a package can have shown, with the image that shows it; the other-windows
// pictures are loaded by right-clicking their image.
const QList<std::pair<QString, QString>> OtherWindowsPictures{
    {"Image20", "splash.bmp"},  {"Image21", "fademsgt.bmp"}, {"Image22", "fademsg.bmp"},  {"Image23", "fadehlpt.bmp"},
    {"Image24", "fadehlp.bmp"}, {"Image25", "fadesrvt.bmp"}, {"Image26", "fadesrv.bmp"},
};

void rightClick(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(widget->mapToGlobal(QPoint(6, 6))));
}

} // namespace

class PictureMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        destroyForms();
        m_env.reset();
    }

    void hostilePackageKeepsMemoryBounded_data();
    void hostilePackageKeepsMemoryBounded();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void PictureMemoryTest::hostilePackageKeepsMemoryBounded_data()
{
    QTest::addColumn<QByteArray>("eightBit");
    QTest::addColumn<QByteArray>("fourBit");

    using namespace bitmapFiles;
    QTest::newRow("8000 x 8000, ending at once")
        << endingAtOnce(8000, 8000, Rle8) << endingAtOnce(8000, 8000, Rle4);
    // Half a megabyte of runs really does hold 8000 × 8000 pixels.
    QTest::newRow("8000 x 8000, runs all through")
        << oneColour(8000, 8000, Rle8) << oneColour(8000, 8000, Rle4);
}

void PictureMemoryTest::hostilePackageKeepsMemoryBounded()
{
    QFETCH(QByteArray, eightBit);
    QFETCH(QByteArray, fourBit);
    const QString root = startWithDemoQip(*m_env);
    const QString package = packageOf(root, QStringLiteral("Hostile.VX"));
    QStringList files{QStringLiteral("clbg.bmp"), QStringLiteral("msgbg.bmp")};
    for (const auto &[image, file] : OtherWindowsPictures)
        files << file;
    for (qsizetype i = 0; i < files.size(); ++i)
        TestEnvironment::writeFile(package + QLatin1Char('/') + files[i], i % 2 ? fourBit : eightBit);
    // Fitting on: the pictures are also scaled to their areas.
    Form2->Button16->click();
    Form2->Button18->click();
    chooseSkin(QStringLiteral("Hostile.VX"));

    constexpr int Rounds = 3;
    QStringList loaded; // the files in the order they were loaded
    for (int round = 0; round < Rounds; ++round) {
        Form3->Button1->click();
        QCoreApplication::processEvents();
        Form3->Button2->click();
        QCoreApplication::processEvents();
        Form3->Button3->click();
        QCoreApplication::processEvents();
        loaded << files[0] << files[1];
        for (const auto &[image, file] : OtherWindowsPictures) {
            rightClick(Form2->findChild<QWidget *>(image));
            QCoreApplication::processEvents();
            loaded << file;
        }
    }

    const qint64 peak = peakMemoryKb();
    qInfo("peak memory (VmHWM): %lld kB", peak);
    QVERIFY(peak > 0);
    QVERIFY2(peak < PeakLimitKb, qPrintable(QStringLiteral("peak memory %1 MiB").arg(peak / 1024)));

    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), loaded.size());
    for (qsizetype i = 0; i < errors.size(); ++i) {
        const QString file = QLatin1Char('"') + package + QLatin1Char('/') + loaded[i] + QLatin1Char('"');
        QVERIFY2(errors[i].contains(file), qPrintable(errors[i]));
    }
}

QTEST_MAIN(PictureMemoryTest)
#include "tst_picturememory.moc"
