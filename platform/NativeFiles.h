#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Single entries and open files at native paths, for the program's own file work (unpacking a
// package, its undo record, the undo). Nothing here follows a link at the last component.
// Each returns 0 or the system's error number (errno), unless it says otherwise.
namespace platform {

// What stands at a path: the link itself, never what it points to.
struct EntryState
{
    enum Kind { Absent, File, Link, Folder, Other };
    Kind kind = Absent;
    uint mode = 0; // File: permission bits
    QByteArray linkTarget; // Link: where it points
};

// Reads what stands at `nativePath`; a missing entry (or parent) is Absent, not an error.
int readEntryState(const QString &nativePath, EntryState *state);

// Which entry stands at a path (the link itself, never what it points to): its file system, its
// number there, and its birth time where the file system keeps one. A rename within the file
// system keeps all three; a new entry made in its place differs, even one given a freed number
// again, where the birth time is kept.
struct EntryIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornNs = 0; // 0 where the file system keeps no birth time
    bool folder = false;

    bool operator==(const EntryIdentity &other) const = default;
};

// Reads the identity of what stands at `nativePath`; ENOENT when nothing does.
int readEntryIdentity(const QString &nativePath, EntryIdentity *identity);

// Sets a file's permission bits.
int setPermissions(const QString &nativePath, uint mode);

// Removes a file or a link; never a folder.
int removeFile(const QString &nativePath);

// Removes a folder that is empty.
int removeEmptyFolder(const QString &nativePath);

// Makes the folder `nativePath` unless one stands there already (a link to one does not count:
// ENOTDIR then, as for anything else in its place).
int makeFolder(const QString &nativePath);

// A file open for reading or writing, closed when it goes.
class OpenFile
{
public:
    // Opens a new or emptied file to write, never through a link; check error().
    static OpenFile forWriting(const QString &nativePath);
    // Opens a file to read, never through a link; check error().
    static OpenFile forReading(const QString &nativePath);

    OpenFile(OpenFile &&other) noexcept;
    OpenFile &operator=(OpenFile &&other) noexcept;
    ~OpenFile();

    bool isOpen() const { return m_fd >= 0; }
    // Why it did not open, or why the last read failed.
    int error() const { return m_error; }

    // Writes all of `bytes` at `offset`.
    int writeAt(QByteArrayView bytes, qint64 offset);
    // Sets the file's size (a hole at its end where it grows).
    int resize(qint64 size);
    // Reads up to `size` bytes into `buffer`: how many (0 at the end), or -1 with error() set.
    qint64 read(char *buffer, qint64 size);

private:
    explicit OpenFile(int fd, int error)
        : m_fd(fd)
        , m_error(error)
    {
    }

    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform
