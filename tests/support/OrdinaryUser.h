#pragma once

// Root writes wherever it likes, whatever the permissions say. A test of what happens where a
// user may not write therefore runs that part as "nobody" when the suite runs as root; an
// ordinary user needs no change. Files the test made beforehand must be open to "nobody".

#include <QDirIterator>
#include <QFile>

#include <sys/types.h>
#include <unistd.h>

class OrdinaryUser
{
public:
    OrdinaryUser()
        : m_wasRoot(::geteuid() == 0)
    {
        if (m_wasRoot)
            m_ok = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
    }
    ~OrdinaryUser()
    {
        if (m_wasRoot && (::seteuid(0) != 0 || ::setegid(0) != 0))
            ::_exit(3); // the rest of the run would test nothing
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    bool ok() const { return m_ok; }

    // Opens every folder below `root` again, so that an ordinary user can remove the tree.
    static void unlockFolders(const QString &root)
    {
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFileDevice::Permissions(0x7777));
    }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_wasRoot;
    bool m_ok = true;
};
