// From the click on "Главное окно" in the preview chooser to the contact-list picture painted on
// screen, for a skin whose clbg.bmp is a 4000 × 4000 24-bit bitmap: read, page brought to the
// front, picture drawn stretched or at its own size (clipped). The window must not freeze for
// more than half a second. Prints the median and the slowest of a few clicks.
//
//   bench_preview [runs]     needs an X server (xvfb-run -a bench/bench_preview)

#include "app/Forms.h"
#include "app/Unit2.h"
#include "engine/SkinPaths.h"
#include "platform/ImageBox.h"
#include "preview/Unit3.h"
#include "settings/SettingsKey.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Side = 4000;

// Notes when the picture control has been painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// A package with one huge contact-list picture; the picture's path.
QString writeSkin(const QString &root)
{
    QImage image(Side, Side, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, Side, Side);
    gradient.setColorAt(0, QColor(40, 120, 210));
    gradient.setColorAt(1, QColor(250, 210, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString package
        = root + QStringLiteral("/Skins/") + engine::SkinPath::StagingFolderName + QStringLiteral("/Huge.VX");
    QDir().mkpath(package);
    image.save(package + QStringLiteral("/clbg.bmp"), "BMP");
    return package + QStringLiteral("/clbg.bmp");
}

// One click, timed until the event loop has painted the picture (the click runs the handler,
// the paint follows in the same turn of the loop); -1 when nothing was painted.
double clickUntilPainted()
{
    Form2->PageControl1->setCurrentWidget(Form2->TabSheet1);
    QCoreApplication::processEvents();
    PaintWatch watch(Form2->Image10);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    while (!watch.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    return watch.painted ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

bool measure(const char *label, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(clickUntilPainted());
        if (times.back() < 0)
            return false;
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("%-10s first %7.1f ms   median %7.1f ms   slowest %7.1f ms   (%d clicks)\n", label, first,
                times[times.size() / 2], times.back(), runs);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    loadBuiltInPictures();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    {
        TestEnvironment env;
        const QString root = env.copyDemoQip();
        const QString picture = writeSkin(root);
        env.setSetting(SettingsValue::Dir, root);
        createForms();
        Form2->show();
        if (!QTest::qWaitForWindowExposed(Form2))
            return 1;
        Form2->ComboBox1->setEditText(QStringLiteral("Huge.VX"));
        Form2->Button3->click();
        if (!QTest::qWaitForWindowExposed(Form3))
            return 1;
        Form2->openPage(Form2->TabSheet3); // laid out, so its size can be shown
        QCoreApplication::processEvents();

        std::printf("%d x %d 24-bit BMP (%.1f MB) into the contact list (%d x %d), click to painted (%s)\n", Side, Side,
                    double(QFileInfo(picture).size()) / 1e6, Form2->Image10->width(), Form2->Image10->height(),
                    qPrintable(QGuiApplication::platformName()));
        const bool painted = measure("natural", runs) && (Form2->Button16->click(), measure("stretched", runs));
        if (!painted) {
            const auto &boxes = env.dialogs().boxes();
            std::fprintf(stderr, "the picture was not shown%s%s\n", boxes.isEmpty() ? "" : ": ",
                         boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
            destroyForms();
            return 1;
        }
        destroyForms();
    }
    return 0;
}
