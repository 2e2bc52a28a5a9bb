// One pointer-movement hint: open the settings store, test Help, set the hint panel.
// Prints the median time of the handler alone and of a delivered movement event.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 2000;

// Runs the work Runs times and returns the middle sample in microseconds; with 2000 runs that is
// sorted element 1000, the upper of the two middle ones.
template <typename Work> double medianUs(Work work)
{
    std::vector<double> times;
    times.reserve(Runs);
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // With no X display and no platform chosen, Qt is sent to the offscreen platform so the bench
    // can run headless.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    loadBuiltInPictures();
    int result = 0;
    {
        TestEnvironment env;
        // Help is set before the forms exist, so every handler call below takes the path that
        // fills the hint panel.
        env.setSetting(QStringLiteral("Help"));
        createForms();
        Form2->show();

        const double handler = medianUs([] { Form2->Edit1MouseMove(); });
        const QPointF at(10, 10);
        // Unlike the direct call above, this also counts Qt's event dispatch to Edit1.
        const double event = medianUs([&] {
            QMouseEvent move(QEvent::MouseMove, at, Form2->Edit1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(Form2->Edit1, &move);
        });
        // The timings count only if the hint really showed; otherwise the program exits with 1.
        if (Form2->Label8->text() != QStringLiteral("Тут отображаеться путь к главному каталогу программы QIP.")) {
            std::printf("the hint did not show\n");
            result = 1;
        }
        std::printf("Edit1MouseMove, median of %d: %.1f us (goal < 50 us)\n", Runs, handler);
        std::printf("movement event delivered to Edit1, median of %d: %.1f us\n", Runs, event);
        destroyForms();
    }
    return result;
}
