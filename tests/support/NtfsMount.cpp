/*
 * Makes a scratch NTFS file system and mounts it through ntfs-3g, or records why it cannot. The
 * constructor runs mount() once; it checks root, /dev/fuse and the tools in turn, formats a 64 MiB
 * image, optionally attaches it to a loop device, starts ntfs-3g in the foreground and polls
 * /proc/self/mounts until the mount appears. Its result, empty on success, becomes m_reason. The
 * destructor acts only when ntfs-3g was started: it unmounts, then waits for the process to end.
 */
#include "tests/support/NtfsMount.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString tool(const QString &name)
{
    // The search path comes first, then the sbin folders, where mkntfs and losetup usually lie but
    // which an ordinary PATH may lack; empty when neither finds the tool.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    return found;
}

} // namespace

NtfsMount::NtfsMount(const QString &folder, Through through)
{
    m_reason = mount(folder, through);
}

NtfsMount::~NtfsMount()
{
    // Null when mount() returned before starting ntfs-3g, so there is nothing to unmount or wait
    // for.
    if (!m_ntfs3g)
        return;
    // A plain unmount fails while a file on the mount is still open; the lazy detach then removes
    // it from the tree anyway.
    if (listedAsMounted() && ::umount2(QFile::encodeName(m_mountPoint).constData(), 0) != 0)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH); // a file still open
    // Running with no_detach, ntfs-3g exits once unmounted; after 10 s it is killed, then given 2
    // s more to end.
    if (!m_ntfs3g->waitForFinished(10000))
        m_ntfs3g->kill();
    m_ntfs3g->waitForFinished(2000);
}

QString NtfsMount::mount(const QString &folder, Through through)
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting an ntfs-3g file system needs root");
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse");
    const QString mkntfs = tool(QStringLiteral("mkntfs"));
    const QString ntfs3g = tool(QStringLiteral("ntfs-3g"));
    if (mkntfs.isEmpty() || ntfs3g.isEmpty())
        return QStringLiteral("mkntfs or ntfs-3g missing (Debian package ntfs-3g)");

    const QString image = folder + QStringLiteral("/ntfs.img");
    m_mountPoint = folder + QStringLiteral("/mnt");
    QFile imageFile(image);
    // 64 << 20 is 67,108,864 bytes, a 64 MiB image.
    if (!QDir().mkpath(m_mountPoint) || !imageFile.open(QIODevice::WriteOnly) || !imageFile.resize(64 << 20))
        return QStringLiteral("cannot make the image in ") + folder;
    imageFile.close();
    QProcess format;
    // -F lets mkntfs format a plain file rather than a device, -Q makes a quick format, -q keeps
    // it quiet.
    format.start(mkntfs, {QStringLiteral("-F"), QStringLiteral("-Q"), QStringLiteral("-q"), image});
    if (!format.waitForFinished(60000) || format.exitCode() != 0)
        return QStringLiteral("mkntfs failed: ") + QString::fromLocal8Bit(format.readAllStandardError());

    // The image file itself is the device unless a loop device replaces it below.
    QString device = image;
    if (through == Through::LoopDevice) {
        if (const QString reason = attachLoopDevice(image, device); !reason.isEmpty())
            return reason;
    }

    // In the foreground, as a child that gets SIGTERM (and unmounts) when this process ends.
    m_ntfs3g = std::make_unique<QProcess>();
    // Runs in the child before ntfs-3g starts, so the kernel sends it SIGTERM when this process
    // dies.
    m_ntfs3g->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_ntfs3g->setProcessChannelMode(QProcess::MergedChannels);
    m_ntfs3g->start(ntfs3g, {QStringLiteral("-o"), QStringLiteral("no_detach"), device, m_mountPoint});
    const QDeadlineTimer deadline(20000);
    // waitForFinished(20) serves as a 20 ms pause that also notices an early exit; the loop gives
    // up when ntfs-3g stops or 20 s pass.
    while (!listedAsMounted()) {
        m_ntfs3g->waitForFinished(20);
        if (m_ntfs3g->state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("ntfs-3g did not mount the image: ")
                + QString::fromLocal8Bit(m_ntfs3g->readAll()).trimmed();
    }
    // By now ntfs-3g holds the loop device, so detaching lets it go only once the mount ends.
    if (device != image)
        QProcess::execute(tool(QStringLiteral("losetup")),
                          {QStringLiteral("--detach"), device}); // freed with the mount
    return QString();
}

QString NtfsMount::attachLoopDevice(const QString &image, QString &device)
{
    const QString losetup = tool(QStringLiteral("losetup"));
    if (losetup.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/loop-control")))
        return QStringLiteral("no loop devices (losetup or /dev/loop-control missing)");
    QProcess attach;
    attach.start(losetup, {QStringLiteral("--find"), QStringLiteral("--show"), image});
    if (!attach.waitForFinished(30000) || attach.exitCode() != 0)
        return QStringLiteral("losetup failed: ") + QString::fromLocal8Bit(attach.readAllStandardError()).trimmed();
    // --show makes losetup print the device it chose.
    device = QString::fromLocal8Bit(attach.readAllStandardOutput()).trimmed();
    return QString();
}

bool NtfsMount::listedAsMounted() const
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The mount point as the kernel lists it: spaces and the like escaped in octal.
    QByteArray point = QFile::encodeName(QFileInfo(m_mountPoint).canonicalFilePath());
    point.replace(" ", "\\040");
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Fields are device, mount point and type; the "fuse" prefix matches both fuse (image
        // file) and fuseblk (loop device).
        if (fields.size() > 2 && fields.at(1) == point && fields.at(2).startsWith("fuse"))
            return true;
    }
    return false;
}
