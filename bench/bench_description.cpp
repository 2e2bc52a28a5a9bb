// Loading a skin's description: the time the choice takes and the process's peak memory for a
// desc.txt of growing size and of four shapes (short text lines, binary bytes, one long line of
// words, one line of the letter «Ж»). Each load runs in a process of its own, so every peak
// belongs to one load; the first row (an empty file) is the window's own cost.
//
//   bench_description [largest MiB [shape]]     needs an X server (xvfb-run -a bench/bench_description)
//   bench_description 300 Ж                     the 300 MB description of one line

#include "app/Forms.h"
#include "app/Unit2.h"
#include "engine/SkinPaths.h"
#include "platform/Dialogs.h"
#include "platform/Handlers.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/DataPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Any box the load shows is a failed run: say so and go on without waiting for a user.
class ReportingDialogs final : public platform::DialogSeam
{
public:
    void message(const QString &, const QString &text) override { fail(text); }
    void exception(const QString &, const QString &message) override { fail(message); }
    bool selectDirectory(const QString &, const QString &, QString &) override { return false; }
    bool openFile(const QString &, const QString &, const QString &, QString &) override { return false; }
    int question(const QString &, const QString &text, const QStringList &buttons) override
    {
        fail(text);
        return int(buttons.size()) - 1;
    }
    void report(const QString &, const QString &text) override { fail(text); }
    bool failed = false;

private:
    void fail(const QString &text)
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text.left(200)));
        failed = true;
    }
};

QByteArray description(const std::string &shape, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size + 128);
    if (shape == "Ж")
        return QByteArray(size, '\xC6'); // «Ж» in Windows-1251
    if (shape == "binary") {
        bytes.resize(size & ~qint64(3));
        QRandomGenerator random(20261213);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }
    const QByteArray line
        = QStringEncoder("windows-1251")
              .encode(shape == "text" ? QStringLiteral("Строка описания скина, длинная и однообразная.\r\n")
                                      : QStringLiteral("Описание "));
    while (bytes.size() + line.size() <= size)
        bytes += line;
    return bytes;
}

// Writes the package Big.VX with its description under `folder`/QIP; false when it cannot.
bool writePackage(const QString &folder, const std::string &shape, qint64 size)
{
    const QString package
        = folder + QStringLiteral("/QIP/Skins/") + engine::SkinPath::StagingFolderName + QStringLiteral("/Big.VX");
    QDir().mkpath(package);
    QFile file(package + QStringLiteral("/desc.txt"));
    const QByteArray bytes = description(shape, size);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One load in this process of the package written under `folder`: prints "<choice ms> <first paint ms> <paragraphs
// shown>", exits non-zero on failure.
int loadOnce(int argc, char **argv, const QString &folder)
{
    alarm(300); // a load that never ends is reported as a failed run
    QApplication application(argc, argv);
    const QString root = folder + QStringLiteral("/QIP");
    platform::setExecutablePathForTesting(QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Lumeno"));
    platform::Registry::setStoreFile(folder + QStringLiteral("/settings.ini"));
    registerProgramLocations();
    ReportingDialogs dialogs;
    platform::setDialogSeam(&dialogs);
    loadBuiltInPictures();
    createForms();
    Form2->Edit1->setText(root);
    Form2->ComboBox1->setEditText(QStringLiteral("Big.VX"));

    const auto start = Clock::now();
    platform::runHandler([] { Form2->ComboBox1Change(); });
    const double choice = millisecondsSince(start);

    const auto shown = Clock::now();
    Form2->show();
    const bool exposed = QTest::qWaitForWindowExposed(Form2);
    Form2->grab(); // a full paint, the description's visible part included
    const double paint = millisecondsSince(shown);

    std::printf("%.1f %.1f %d\n", choice, paint, Form2->Memo1->document()->blockCount());
    destroyForms();
    platform::setDialogSeam(nullptr);
    return exposed && !dialogs.failed ? 0 : 1;
}

struct Run
{
    bool ok = false;
    double choiceMs = 0, paintMs = 0, wallMs = 0;
    long lines = 0;
    long peakKiB = 0;
};

Run runChild(const char *self, const std::string &shape, qint64 size)
{
    // Written by a process of its own: the loading process, spawned from this one, starts with
    // this one's peak, which must stay small.
    QTemporaryDir folder;
    const pid_t writer = fork();
    if (writer == 0)
        _exit(writePackage(folder.path(), shape, size) ? 0 : 1);
    int written = -1;
    if (writer < 0 || waitpid(writer, &written, 0) != writer || !WIFEXITED(written) || WEXITSTATUS(written) != 0)
        return {};
    const QByteArray folderPath = QFile::encodeName(folder.path());
    char *arguments[]
        = {const_cast<char *>(self), const_cast<char *>("--load"), const_cast<char *>(folderPath.data()), nullptr};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    Run run;
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    char output[256] = {};
    FILE *stream = fdopen(pipeEnds[0], "r");
    const bool read = std::fgets(output, sizeof output, stream) != nullptr;
    std::fclose(stream);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.wallMs = millisecondsSince(start);
    run.peakKiB = usage.ru_maxrss;
    run.ok = read && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && std::sscanf(output, "%lf %lf %ld", &run.choiceMs, &run.paintMs, &run.lines) == 3;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--load") == 0)
        return loadOnce(argc, argv, QFile::decodeName(argv[2]));

    const int largest = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const Run empty = runChild(argv[0], "text", 0);
    if (!empty.ok) {
        std::fprintf(stderr, "the empty run failed (is there an X server?)\n");
        return 1;
    }
    std::printf("desc.txt          size MiB  paragraphs choice ms  paint ms   peak RSS MiB  above empty / size\n");
    std::printf("%-16s %9d %8ld %12.1f %9.1f %14.1f\n", "empty", 0, empty.lines, empty.choiceMs, empty.paintMs,
                empty.peakKiB / 1024.0);
    std::vector<int> sizes;
    for (int mib : {1, 10, 50, 100})
        if (mib < largest)
            sizes.push_back(mib);
    sizes.push_back(largest);
    for (const char *shape : {"text", "binary", "one line", "Ж"}) {
        if (argc > 2 && std::strcmp(argv[2], shape) != 0)
            continue;
        for (int mib : sizes) {
            const qint64 size = qint64(mib) * 1024 * 1024;
            const Run run = runChild(argv[0], shape, size);
            if (!run.ok) {
                std::printf("%-16s %9d   failed (wall %.0f ms, peak %.1f MiB)\n", shape, mib, run.wallMs,
                            run.peakKiB / 1024.0);
                continue;
            }
            std::printf("%-16s %9d %8ld %12.1f %9.1f %14.1f %12.2fx\n", shape, mib, run.lines, run.choiceMs,
                        run.paintMs, run.peakKiB / 1024.0, (run.peakKiB - empty.peakKiB) / 1024.0 / mib);
            std::fflush(stdout);
        }
    }
    return 0;
}
