// Loading and first painting of a large skin picture: a 4000 × 4000 24-bit bitmap read into a
// picture control and painted at natural size (clipped) and stretched to the control.
// Prints the median of a few runs in milliseconds. Run it under an X server or with
// QT_QPA_PLATFORM=offscreen.

#include "platform/ImageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Side = 4000;
constexpr int Runs = 7;
const QSize BoxSize(300, 420); // about the contact-list area of the main-window preview

QString writeBitmap(const QTemporaryDir &dir)
{
    QImage image(Side, Side, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, Side, Side);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(240, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString path = dir.filePath(QStringLiteral("clbg.bmp"));
    image.save(path, "BMP");
    return path;
}

double ms(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString &path, bool stretch)
{
    std::vector<double> load, firstPaint, repaint, total;
    for (int run = 0; run < Runs; ++run) {
        platform::ImageBox box;
        box.resize(BoxSize);
        box.setStretch(stretch);
        QElapsedTimer timer;
        timer.start();
        box.loadFromFile(path);
        load.push_back(ms(timer));
        timer.restart();
        box.grab();
        firstPaint.push_back(ms(timer));
        total.push_back(load.back() + firstPaint.back());
        timer.restart();
        box.grab();
        repaint.push_back(ms(timer));
    }
    std::printf("%-10s load %7.1f ms   first paint %7.1f ms   load + paint %7.1f ms   repaint %6.2f ms\n",
                stretch ? "stretched" : "natural", median(load), median(firstPaint), median(total), median(repaint));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QTemporaryDir dir;
    const QString path = writeBitmap(dir);
    std::printf("%d × %d 24-bit BMP (%.1f MB) into a %d × %d picture control, median of %d runs (%s)\n", Side, Side,
                double(QFileInfo(path).size()) / 1e6, BoxSize.width(), BoxSize.height(), Runs,
                qPrintable(QGuiApplication::platformName()));
    measure(path, false);
    measure(path, true);
    return 0;
}
