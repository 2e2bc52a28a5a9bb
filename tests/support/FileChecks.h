#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

// Small checks shared by the file tests.

// A file's bytes, or "<unreadable>".
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes a file whole, making its folder first; its path. A failure fails the test.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
    return path;
}

// Every name in a folder, dot names included, sorted: a temporary file left behind shows here.
// Empty for a missing folder.
inline QStringList namesIn(const QString &folder, QDir::Filters filters = QDir::AllEntries)
{
    return QDir(folder).entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry below a folder, by its path relative to it, with a file's bytes (a folder's are
// empty): two snapshots compare equal only when nothing below was added, removed or changed.
inline QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString()),
                    it.fileInfo().isDir() ? QByteArray() : contentsOf(path));
    }
    return tree;
}

// A file's permission bits, or 0 when it cannot be read.
inline uint modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? uint(st.st_mode & 07777) : 0;
}

// Everything under a folder by its relative path: each entry's kind, and a file's permissions
// and bytes or a link's target. Equal snapshots mean the folder was put back byte for byte.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray state;
        if (info.isSymLink())
            state = "link " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            state = "folder";
        else
            state = "file " + QByteArray::number(modeOf(path), 8) + ' ' + contentsOf(path);
        entries.insert(QDir(folder).relativeFilePath(path), state);
    }
    return entries;
}

// The message of the platform error `operation` raises, or "<no error>".
inline QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const platform::Error &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Lowers the file-size limit for the scope, as a quota or an administrator's limit would. A write
// past it fails with EFBIG: SIGXFSZ is ignored meanwhile, as the program ignores it. Log nothing
// while it holds: the test's own output may be a file.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_oldSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok() const { return m_ok; }

private:
    void (*m_oldSignal)(int);
    rlimit m_old{};
    bool m_ok = false;
};
