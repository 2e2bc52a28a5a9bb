#include "platform/CuePlayer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QtEndian>

#include <canberra.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::CuePlayer {
namespace {

// Every cue is played under this one id, so cancelling it stops whichever cue sounds.
constexpr uint32_t CueId = 1;

// The first cue of a run loads the sound server's client libraries, a dozen of them, and it is
// asked for while the first window is being drawn. Where the processors are all busy, that
// drawing goes first: on Linux a nice value holds for the one thread (and the sound library's
// own thread, which it starts). A cue asked for while the program waits for the user starts at
// once all the same: the thread then has a processor to itself.
void givePrecedenceToWindows()
{
    pthread_setname_np(pthread_self(), "lumeno-cues");
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

struct Request
{
    QString file;
    void (*cannotPlay)();
};

// The thread, the one cue waiting for it and the files to load. A newer cue replaces one not yet
// taken: only the latest cue matters. A waiting cue goes before the next file to load.
// The thread never touches the application object, which may be gone while it still works (it is
// not waited for at the end): it gets the application's name when made, and hands its reports to
// the GUI thread through an event counter that stays open for the whole run.
class Worker
{
public:
    explicit Worker(QByteArray applicationName)
        : m_applicationName(std::move(applicationName))
        , m_reportsReady(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
        , m_thread([this] { run(); })
    {
    }

    int reportsReady() const { return m_reportsReady; }

    void ask(Request request)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting = std::move(request);
        }
        m_wake.notify_one();
    }

    void load(const QStringList &files)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_toLoad.insert(m_toLoad.end(), files.begin(), files.end());
        }
        m_wake.notify_one();
    }

    // GUI thread: runs what the thread reported.
    void runReports()
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_reportsReady, &count, sizeof count);
        std::vector<void (*)()> reports;
        {
            const std::lock_guard lock(m_mutex);
            reports.swap(m_reports);
        }
        for (void (*cannotPlay)() : reports)
            cannotPlay();
    }

    // GUI thread: drops the cue waiting, the files not yet loaded and the reports not yet run,
    // when the application they were asked for goes.
    void forgetWork()
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_reportsReady, &count, sizeof count);
        const std::lock_guard lock(m_mutex);
        m_waiting.reset();
        m_toLoad.clear();
        m_reports.clear();
    }

private:
    [[noreturn]] void run()
    {
        givePrecedenceToWindows();
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_waiting.has_value() || !m_toLoad.empty(); });
            if (m_waiting) {
                const Request request = std::move(*m_waiting);
                m_waiting.reset();
                lock.unlock();
                if (!play(request.file) && request.cannotPlay)
                    report(request.cannotPlay);
            } else {
                const QString file = m_toLoad.front();
                m_toLoad.pop_front();
                lock.unlock();
                cache(file);
            }
        }
    }

    bool connect();
    bool play(const QString &file);
    void cache(const QString &file);
    void report(void (*cannotPlay)());

    const QByteArray m_applicationName;
    const int m_reportsReady; // an eventfd, never closed: the thread may write to it to the end
    std::vector<void (*)()> m_reports;
    ca_context *m_context = nullptr;
    std::set<QByteArray> m_inServer; // the sounds loaded ahead, kept by the server for the run
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_waiting;
    std::deque<QString> m_toLoad;
    std::thread m_thread;
};

// The name the server keeps a file's sound under: a file changed on disk is a new sound.
QByteArray soundName(const QString &file)
{
    const QFileInfo info(file);
    const QByteArray key = QFile::encodeName(file) + '\n' + QByteArray::number(info.size()) + '\n'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return "lumeno-" + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
}

// A RIFF WAVE file whose format and sound chunks are all there. The library would play a file
// cut short up to where it ends and then whatever follows in memory.
bool holdsWholeSound(const QString &file)
{
    QFile wav(file);
    if (!wav.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riff = wav.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8) != "WAVE")
        return false;
    bool format = false;
    while (!wav.atEnd()) {
        const QByteArray chunk = wav.read(8);
        if (chunk.size() < 8)
            return false;
        const qint64 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("data"))
            return format && size > 0 && wav.pos() + size <= wav.size();
        format = format || chunk.startsWith("fmt ");
        if (!wav.seek(wav.pos() + size + (size & 1)))
            return false;
    }
    return false;
}

// False when no sound library is at work.
bool Worker::connect()
{
    if (m_context)
        return true;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, m_applicationName.constData(), nullptr);
    return true;
}

void Worker::cache(const QString &file)
{
    if (!connect() || !holdsWholeSound(file))
        return;
    const QByteArray sound = soundName(file);
    if (m_inServer.count(sound))
        return;
    const QByteArray name = QFile::encodeName(file);
    // Loaded for the whole run (the library takes no shorter keep for a sound loaded ahead).
    if (ca_context_cache(m_context, CA_PROP_MEDIA_FILENAME, name.constData(), CA_PROP_EVENT_ID, sound.constData(),
                         CA_PROP_MEDIA_ROLE, "event", nullptr)
        == CA_SUCCESS)
        m_inServer.insert(sound);
}

bool Worker::play(const QString &file)
{
    if (!connect())
        return true; // no sound library at work: silence, as with no device
    ca_context_cancel(m_context, CueId);
    if (file.isEmpty())
        return true; // only to silence the cue before
    if (!holdsWholeSound(file))
        return false;
    const QByteArray name = QFile::encodeName(file);
    const int result = ca_context_play(m_context, CueId, CA_PROP_MEDIA_FILENAME, name.constData(), CA_PROP_EVENT_ID,
                                       soundName(file).constData(), CA_PROP_CANBERRA_CACHE_CONTROL, "volatile",
                                       CA_PROP_MEDIA_ROLE, "event", nullptr);
    // Only a file the library cannot read is the file's fault; a missing or busy device is silence.
    return result != CA_ERROR_NOTFOUND && result != CA_ERROR_CORRUPT && result != CA_ERROR_NOTSUPPORTED;
}

void Worker::report(void (*cannotPlay)())
{
    {
        const std::lock_guard lock(m_mutex);
        m_reports.push_back(cannotPlay);
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_reportsReady, &one, sizeof one);
}

// GUI thread only, like play() and prepare().
Worker &worker()
{
    // Made once and kept to the end: the thread may be waiting on the sound server when the
    // program ends, and the end must not wait for it.
    static Worker *const worker = new Worker(QCoreApplication::applicationName().toLocal8Bit());
    // The reports are run by a watcher that belongs to the application: it goes with it, and
    // the work asked for goes with it too.
    static QPointer<QSocketNotifier> watcher;
    if (!watcher && QCoreApplication::instance() && worker->reportsReady() >= 0) {
        worker->forgetWork(); // asked for under an application that is gone
        watcher = new QSocketNotifier(worker->reportsReady(), QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(watcher, &QSocketNotifier::activated, watcher, [] { worker->runReports(); });
        QObject::connect(watcher, &QObject::destroyed, [] { worker->forgetWork(); });
    }
    return *worker;
}

} // namespace

void play(const QString &nativeFile, void (*cannotPlay)())
{
    worker().ask({nativeFile, cannotPlay});
}

void prepare(const QStringList &nativeFiles)
{
    worker().load(nativeFiles);
}

} // namespace platform::CuePlayer
