#include "platform/ShellCopy.h"
#include "platform/ContentSum.h"
#include "platform/FileWrites.h"
#include "platform/NameHash.h"
#include "platform/Paths.h"
#include "platform/WildcardMask.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

// An open folder, closed when it goes.
class Folder
{
public:
    explicit Folder(const QString &nativePath)
        : m_dir(::opendir(QFile::encodeName(nativePath).constData()))
        , m_error(m_dir ? 0 : errno)
    {
    }
    ~Folder()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    int error() const { return m_error; }
    int fd() const { return ::dirfd(m_dir); }
    const dirent *next() { return ::readdir(m_dir); }

private:
    DIR *m_dir;
    int m_error;
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct SourceFile
{
    QByteArray name;
    bool link; // a link to a file: its content is copied, the link itself never moved
};

// The regular files of the folder whose names match, links to files included. Read whole
// before copying, so that files arriving in the folder meanwhile are not taken.
std::vector<SourceFile> matchingFiles(Folder &folder, const QString &mask)
{
    const detail::WildcardMask wildcard(mask);
    std::vector<SourceFile> files;
    while (const dirent *entry = folder.next()) {
        if (entry->d_type == DT_DIR
            || (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN))
            continue;
        if (isDotOrDotDot(entry->d_name))
            continue;
        if (!wildcard.matches(entry->d_name))
            continue;
        bool link = entry->d_type == DT_LNK;
        if (entry->d_type != DT_REG) {
            struct stat st;
            if (::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            link = S_ISLNK(st.st_mode);
            if (link && ::fstatat(folder.fd(), entry->d_name, &st, 0) != 0)
                continue; // dangling, or a loop
            if (!S_ISREG(st.st_mode))
                continue;
        }
        files.push_back({QByteArray(entry->d_name), link});
    }
    return files;
}

// A name as compared regardless of letter case. An ASCII name (nearly all of a skin's) is folded
// byte by byte; any other goes through Qt's case folding, which folds ASCII the same way.
QByteArray folded(const QByteArray &name)
{
    QByteArray key = name;
    for (char &c : key) {
        if (uchar(c) >= 0x80)
            return QFile::decodeName(name).toCaseFolded().toUtf8();
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// The names in the destination folder, so that a file of the same name in another letter
// case is overwritten, as on Windows, instead of gaining a twin.
class DestinationNames
{
public:
    explicit DestinationNames(Folder &folder)
    {
        while (const dirent *entry = folder.next()) {
            if (!isDotOrDotDot(entry->d_name))
                add(QByteArray(entry->d_name));
        }
    }
    explicit DestinationNames(const QStringList &names)
    {
        for (const QString &name : names)
            add(QFile::encodeName(name));
    }

    // No job writes to the name yet.
    static constexpr size_t NoJob = size_t(-1);

    // The name a file called `name` is written to, with the job writing it: the name itself when
    // the folder has it, else one there that differs only in letter case, else `name`, now taken.
    std::pair<const QByteArray, size_t> &claim(const QByteArray &name)
    {
        if (const auto exact = m_jobOf.find(name); exact != m_jobOf.end())
            return *exact;
        const auto [twin, isNew] = m_folded.try_emplace(folded(name), name);
        if (!isNew)
            return *m_jobOf.find(twin->second);
        return *m_jobOf.try_emplace(name, NoJob).first;
    }

    void add(const QByteArray &name)
    {
        m_jobOf.try_emplace(name, NoJob);
        m_folded.try_emplace(folded(name), name); // the first of two twins is the one overwritten
    }

    void reserve(std::size_t more)
    {
        m_jobOf.reserve(m_jobOf.size() + more);
        m_folded.reserve(m_folded.size() + more);
    }

private:
    std::unordered_map<QByteArray, size_t, BytesHash> m_jobOf; // every name, exactly as it is
    std::unordered_map<QByteArray, QByteArray, BytesHash> m_folded;
};

enum class Transfer { CopyRange, SendFile, ReadWrite };

ssize_t transfer(Transfer how, int in, int out, size_t count, std::vector<char> &buffer)
{
    switch (how) {
    case Transfer::CopyRange:
        return ::copy_file_range(in, nullptr, out, nullptr, count, 0);
    case Transfer::SendFile:
        return ::sendfile(out, in, nullptr, count);
    case Transfer::ReadWrite:
        break;
    }
    const ssize_t got = ::read(in, buffer.data(), std::min(count, buffer.size()));
    if (got > 0) {
        if (const int error = detail::writeAll(out, QByteArrayView(buffer.data(), got))) {
            errno = error; // the bytes read are lost, but the copy fails anyway
            return -1;
        }
    }
    return got;
}

// The kernel refuses a way of copying between these two files (another file system, a file
// system without the call): the next way takes over where it stopped.
bool refused(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Copies `size` bytes (fewer when the file shrinks meanwhile); 0, or the system's error number.
int copyContent(int in, int out, off_t size)
{
    std::vector<char> buffer;
    off_t done = 0;
    for (const Transfer how : {Transfer::CopyRange, Transfer::SendFile, Transfer::ReadWrite}) {
        if (how == Transfer::ReadWrite)
            buffer.resize(128 * 1024);
        while (done < size) {
            const ssize_t n = transfer(how, in, out, size_t(size - done), buffer);
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (how == Transfer::ReadWrite)
                return n == 0 ? 0 : errno;
            else if (n == 0 || refused(errno))
                break; // the next way goes on from here, or confirms the end of the file
            else
                return errno;
        }
    }
    return 0;
}

// The same through one buffer that the checksum reads too: the bytes are read once, and the
// checksum is of exactly what was written.
int copyContentSummed(int in, int out, off_t size, ContentSum &sum)
{
    static thread_local std::vector<char> buffer(128 * 1024);
    off_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(in, buffer.data(), size_t(std::min<off_t>(size - done, off_t(buffer.size()))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? 0 : errno;
        const QByteArrayView bytes(buffer.data(), got);
        sum.addData(bytes);
        if (const int error = detail::writeAll(out, bytes))
            return error;
        done += got;
    }
    return 0;
}

// Fills the new file from `in`, with its checksum in `checksum` when that is asked for.
int fillFrom(int in, int out, off_t size, QByteArray *checksum)
{
    if (!checksum)
        return copyContent(in, out, size);
    ContentSum sum;
    const int error = copyContentSummed(in, out, size, sum);
    *checksum = error == 0 ? sum.result() : QByteArray();
    return error;
}

// Replaces `target` in the destination folder, whole, with the content of the open file `in`:
// a new file is filled and renamed over it, so a link at that name is replaced and a failure
// (or a crash) leaves the old file as it was. With `checksum`, the checksum of what was written
// goes there. 0, or the system's error number.
int replaceWith(int in, int destinationFolder, const QByteArray &target, QByteArray *checksum)
{
    struct stat st;
    if (::fstat(in, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    detail::NewFile out;
    if (const int error = detail::openNewFile(destinationFolder, QByteArray(), &out)) {
        // Where the folder takes no new file, a file already there may still be written in place.
        const auto fill = [&](int fd) { return fillFrom(in, fd, st.st_size, checksum); };
        const bool inPlace = detail::folderRefusesNewFile(error)
            && detail::writeInPlace(destinationFolder, target.constData(), st.st_size, fill, false) == 0;
        return inPlace ? 0 : error;
    }
    if (const int error = fillFrom(in, out.fd, st.st_size, checksum)) {
        detail::discardNewFile(destinationFolder, &out);
        return error;
    }
    return detail::putNewFileInPlace(destinationFolder, QByteArray(), &out, target);
}

int copyFile(int sourceFolder, const QByteArray &source, int destinationFolder, const QByteArray &target,
             QByteArray *checksum = nullptr)
{
    const int in = ::openat(sourceFolder, source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return errno;
    const int error = replaceWith(in, destinationFolder, target, checksum);
    ::close(in);
    return error;
}

// A move renames within one file system; elsewhere, and for a link, it copies the content
// and removes the source name.
int moveFile(int sourceFolder, const SourceFile &source, int destinationFolder, const QByteArray &target)
{
    if (!source.link) {
        if (::renameat(sourceFolder, source.name.constData(), destinationFolder, target.constData()) == 0)
            return 0;
        if (errno != EXDEV)
            return errno;
    }
    if (const int error = copyFile(sourceFolder, source.name, destinationFolder, target))
        return error;
    return ::unlinkat(sourceFolder, source.name.constData(), 0) == 0 ? 0 : errno;
}

// One destination name and the source files written to it, in the folder's order: two source
// names that differ only in letter case land on one file, the later one last, as on Windows.
struct Job
{
    QByteArray target;
    std::vector<const SourceFile *> sources;
};

std::vector<Job> planJobs(const std::vector<SourceFile> &files, DestinationNames names)
{
    std::vector<Job> jobs;
    jobs.reserve(files.size());
    names.reserve(files.size());
    for (const SourceFile &file : files) {
        auto &[target, job] = names.claim(file.name);
        if (job != DestinationNames::NoJob) {
            jobs[job].sources.push_back(&file);
            continue;
        }
        job = jobs.size();
        jobs.push_back({target, {&file}});
    }
    return jobs;
}

// The kernel copies the bytes of several files at once on a machine with several cores; each
// file is still replaced whole, and the caller waits for all of them.
unsigned workersFor(size_t jobs)
{
    constexpr unsigned most = 4;
    return unsigned(std::min<size_t>({jobs, std::max(1U, std::thread::hardware_concurrency()), most}));
}

} // namespace

namespace detail {

// The files of one flat copy and where each goes, in the copy's own terms (names as bytes).
struct CopyJobs
{
    QString sourceFolder; // native
    std::vector<SourceFile> files;
    std::vector<Job> jobs; // pointing into `files`
};

} // namespace detail

namespace {

// Copies or moves `jobs` from `source` to `destination`, several at once; with `checksums`
// (copying only), the checksum of each job's file goes there. 0, or the first job's error.
int runJobs(Folder &source, Folder &destination, const std::vector<Job> &jobs, bool copy,
            std::vector<QByteArray> *checksums)
{
    std::vector<int> errors(jobs.size(), 0);
    const bool summing = copy && checksums;
    if (summing)
        checksums->assign(jobs.size(), QByteArray());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        QByteArray checksum;
        for (size_t i = next++; i < jobs.size(); i = next++) {
            for (const SourceFile *file : jobs[i].sources) {
                const int error = copy
                    ? copyFile(source.fd(), file->name, destination.fd(), jobs[i].target, summing ? &checksum : nullptr)
                    : moveFile(source.fd(), *file, destination.fd(), jobs[i].target);
                if (error == 0 && summing)
                    (*checksums)[i] = checksum; // what stands there is the last file written whole
                if (error != 0 && errors[i] == 0)
                    errors[i] = error;
            }
        }
    };
    const size_t helperCount = workersFor(jobs.size()) - 1;
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(helperCount);
        while (helpers.size() < helperCount)
            helpers.emplace_back(work);
    } catch (const std::exception &) {
        // No thread to be had: the ones running, and this one, share out all the files anyway.
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    const auto failed = std::find_if(errors.begin(), errors.end(), [](int error) { return error != 0; });
    return failed == errors.end() ? 0 : *failed;
}

} // namespace

ShellCopyPlan planFlatCopy(const QString &fromMask, const QStringList &destinationNames)
{
    const detail::MaskPath from = detail::splitMaskPath(fromMask);
    Folder source(from.nativeFolder);
    auto planned = std::make_shared<detail::CopyJobs>();
    planned->sourceFolder = from.nativeFolder;
    if (source.error())
        return {{}, planned};
    planned->files = matchingFiles(source, from.mask);
    planned->jobs = planJobs(planned->files, DestinationNames(destinationNames));
    const QString folder
        = from.nativeFolder.endsWith(QLatin1Char('/')) ? from.nativeFolder : from.nativeFolder + QLatin1Char('/');
    QList<PlannedCopy> files;
    files.reserve(qsizetype(planned->jobs.size()));
    for (const Job &job : planned->jobs) {
        PlannedCopy copy;
        for (const SourceFile *file : job.sources) {
            const QString name = QFile::decodeName(file->name);
            if (copy.target.isNull() && job.target == file->name)
                copy.target = name; // nearly always: no twin in the folder
            copy.sources << folder + name;
        }
        if (copy.target.isNull())
            copy.target = QFile::decodeName(job.target);
        files << std::move(copy);
    }
    return {std::move(files), std::move(planned)};
}

QList<PlannedCopy> planShellCopy(const QString &fromMask, const QStringList &destinationNames)
{
    return planFlatCopy(fromMask, destinationNames).files;
}

int copyPlannedFiles(const ShellCopyPlan &plan, const QString &toFolder, QList<QByteArray> *checksums)
{
    checksums->clear();
    Folder source(plan.jobs->sourceFolder);
    if (source.error())
        return source.error();
    Folder destination(nativePath(toFolder));
    if (destination.error())
        return destination.error();
    if (plan.jobs->jobs.empty())
        return ENOENT; // nothing to copy is reported, as the shell on Windows does
    std::vector<QByteArray> sums;
    const int error = runJobs(source, destination, plan.jobs->jobs, true, &sums);
    checksums->reserve(qsizetype(sums.size()));
    for (QByteArray &sum : sums)
        checksums->append(std::move(sum));
    return error;
}

int shellCopyFiles(const QString &fromMask, const QString &toFolder, bool copy)
{
    const detail::MaskPath from = detail::splitMaskPath(fromMask);
    Folder source(from.nativeFolder);
    if (source.error())
        return source.error();
    Folder destination(nativePath(toFolder));
    if (destination.error())
        return destination.error();

    const std::vector<SourceFile> files = matchingFiles(source, from.mask);
    if (files.empty())
        return ENOENT; // nothing to copy is reported, as the shell on Windows does

    return runJobs(source, destination, planJobs(files, DestinationNames(destination)), copy, nullptr);
}

} // namespace platform
