#pragma once

#include <QFile>
#include <QString>

#include <sys/mount.h>

// A file system of a few kilobytes mounted at an empty folder, to fill the disk in the middle of
// a write; unmounted when it goes. Mounting needs root (or the right to mount): tests skip
// where mounted() is false.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, int kibibytes)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0777";
        m_mounted
            = ::mount("lumeno-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};
