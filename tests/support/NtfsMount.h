#pragma once

#include <QString>
#include <memory>

class QProcess;

// An NTFS file system in a scratch image, mounted through ntfs-3g (FUSE) as a Windows partition
// is: such a mount refuses the rename flags. The image and the mount point lie in `folder`.
// Needs root, /dev/fuse and the ntfs-3g package; where it cannot mount, reason() says why.
// ntfs-3g runs as this process's child and ends with it, so even a crashed test leaves no mount.
// Through a loop device (losetup), the mount shows in the mount table as a partition's does
// (fuseblk, not fuse); the device is let go as soon as ntfs-3g holds it, so it too ends with it.
class NtfsMount
{
public:
    enum class Through { ImageFile, LoopDevice };
    explicit NtfsMount(const QString &folder, Through through = Through::ImageFile);
    ~NtfsMount();
    NtfsMount(const NtfsMount &) = delete;
    NtfsMount &operator=(const NtfsMount &) = delete;

    bool mounted() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    QString path() const { return m_mountPoint; }

private:
    QString mount(const QString &folder, Through through);
    QString attachLoopDevice(const QString &image, QString &device);
    bool listedAsMounted() const;

    QString m_mountPoint;
    QString m_reason;
    std::unique_ptr<QProcess> m_ntfs3g;
};
