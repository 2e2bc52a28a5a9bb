#pragma once

#include <QFile>
#include <QString>

#include <sys/mount.h>

// A folder made read-only by a bind mount of itself, with one writable file bound into it from
// elsewhere: the folder takes no new file (EROFS) while that file may still be written, as in a
// container whose read-only root holds a few writable files. Both mounts go with the object.
// Mounting needs root (or the right to mount): tests skip where mounted() is false.
class ReadOnlyMount
{
public:
    // `file` must exist in `folder`; `writable` is the file outside that is bound over it.
    ReadOnlyMount(const QString &folder, const QString &file, const QString &writable)
        : m_folder(QFile::encodeName(folder))
        , m_file(QFile::encodeName(folder + QLatin1Char('/') + file))
    {
        m_folderBound = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_readOnly = m_folderBound
            && ::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        m_fileBound = m_readOnly
            && ::mount(QFile::encodeName(writable).constData(), m_file.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~ReadOnlyMount()
    {
        if (m_fileBound)
            ::umount2(m_file.constData(), MNT_DETACH);
        if (m_folderBound)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

    bool mounted() const { return m_fileBound; }

private:
    QByteArray m_folder;
    QByteArray m_file;
    bool m_folderBound = false;
    bool m_readOnly = false;
    bool m_fileBound = false;
};
