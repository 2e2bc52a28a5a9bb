// Undoing the newest recorded installation. Everything is checked before anything is changed:
// the record must be whole, and every file the installation wrote must still hold either what
// it held before or what the installation wrote - a file edited since is the user's later work
// and is never overwritten. Only then are the files put back and the new folders removed.

#include "engine/Undo.h"

#include "engine/InstallRecordStore.h"
#include "platform/NativeFiles.h"
#include "platform/RunningCopies.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace engine {

using namespace InstallRecord;

namespace {

constexpr int ListedAtMost = 20;

struct Counts
{
    int restored = 0;
    int removed = 0;
    int folders = 0;
    QString config; // what became of current.cfg
    QStringList failures;
};

QString describe(const Record &record)
{
    return QStringLiteral("скин «%1», установлен %2")
        .arg(record.skin,
             QLocale(QLocale::Russian).toString(record.time.toLocalTime(), QStringLiteral("dd.MM.yyyy HH:mm")));
}

QString listed(const QStringList &paths)
{
    QStringList lines = paths.mid(0, ListedAtMost);
    if (paths.size() > ListedAtMost)
        lines << QStringLiteral("…и ещё %1").arg(paths.size() - ListedAtMost);
    return lines.join(QLatin1Char('\n'));
}

// The files that hold neither what stood there before nor what the installation wrote.
QStringList changedSince(const Record &record)
{
    QStringList changed;
    for (const FileEntry &entry : record.files) {
        FileState now;
        QString reason;
        FileState written;
        written.kind = FileState::File;
        written.hash = entry.written;
        if (!readState(entry.path, &now, &reason, record.sums) || !(now.sameAs(entry.before) || now.sameAs(written)))
            changed << entry.path;
    }
    return changed;
}

// Entries that appeared in the folders the installation created, other than its own.
QStringList addedSince(const Record &record)
{
    QSet<QString> own;
    for (const FileEntry &entry : record.files)
        own.insert(entry.path);
    for (const FolderEntry &folder : record.folders)
        own.insert(folder.path);
    QStringList added;
    for (const FolderEntry &folder : record.folders) {
        if (folder.existed)
            continue;
        const QStringList names
            = QDir(folder.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            const QString path = folder.path + QLatin1Char('/') + name;
            if (!own.contains(path))
                added << path;
        }
    }
    return added;
}

bool putLinkBack(const QString &path, const QByteArray &target)
{
    return platform::replaceWithLink(path, target);
}

bool putFileBack(const QString &folder, const FileEntry &entry)
{
    QByteArray bytes;
    if (!platform::readFileContents(folder + QStringLiteral("/saved/") + entry.saved, &bytes))
        return false;
    return platform::replaceFileContents(entry.path, bytes)
        && platform::setPermissions(entry.path, entry.before.mode) == 0;
}

void restoreFile(const QString &folder, const FileEntry &entry, platform::SumKind sums, Counts &counts)
{
    FileState now;
    QString reason;
    if (readState(entry.path, &now, &reason, sums) && now.sameAs(entry.before))
        return; // the installation did not change it
    bool ok = false;
    switch (entry.before.kind) {
    case FileState::Absent:
        ok = platform::removeFile(entry.path) == 0;
        break;
    case FileState::File:
        ok = putFileBack(folder, entry);
        break;
    case FileState::Link:
        ok = putLinkBack(entry.path, entry.before.linkTarget);
        break;
    case FileState::Folder:
        ok = true; // never written over
        break;
    }
    if (!ok) {
        counts.failures << entry.path;
        return;
    }
    const bool removed = entry.before.kind == FileState::Absent;
    if (entry.isConfig)
        counts.config
            = removed ? QStringLiteral("удалён: до установки его не было") : QStringLiteral("возвращён прежний");
    else if (removed)
        ++counts.removed;
    else
        ++counts.restored;
}

void removeCreatedFolders(const Record &record, Counts &counts)
{
    for (auto folder = record.folders.crbegin(); folder != record.folders.crend(); ++folder) {
        if (folder->existed || !QFileInfo(folder->path).isDir())
            continue;
        if (platform::removeEmptyFolder(folder->path) == 0)
            ++counts.folders;
        else
            counts.failures << folder->path;
    }
}

QString doneMessage(const Record &record, const Counts &counts)
{
    QString text = QStringLiteral("Установка отменена (%1).\n\n").arg(describe(record));
    text += QStringLiteral("Возвращено прежних файлов: %1.\n").arg(counts.restored);
    text += QStringLiteral("Удалено файлов, добавленных установкой: %1.\n").arg(counts.removed);
    text += QStringLiteral("Удалено папок, созданных установкой: %1.\n").arg(counts.folders);
    text += QStringLiteral("Файл current.cfg: %1.")
                .arg(counts.config.isEmpty() ? QStringLiteral("не менялся") : counts.config);
    return text;
}

// Why nothing was undone: files the installation wrote changed since, or new files in its folders.
QString blockedMessage(UndoKind kind, const Record &record, const QStringList &paths)
{
    const QString text = kind == UndoKind::ChangedSince
        ? QStringLiteral("Последнюю установку (%1) отменить нельзя: после неё изменены файлы\n\n%2\n\n"
                         "Ничего не изменено: отмена не перезаписывает ваши более поздние изменения.")
        : QStringLiteral("Последнюю установку (%1) отменить нельзя: в папках, которые она создала, "
                         "появились новые файлы\n\n%2\n\nНичего не изменено.");
    return text.arg(describe(record), listed(paths));
}

QString damagedMessage(const QString &folder, const QString &reason)
{
    QString text = QStringLiteral("Последнюю установку отменить нельзя: запись о ней повреждена (%1).\n").arg(reason);
    const QString aside = setAside(folder);
    if (aside.isEmpty())
        return text
            + QStringLiteral("Ничего не изменено.\n\nЗапись: %1\n\nУбрать её из списка отмен не удалось.").arg(folder);
    text += QStringLiteral("Файлы скинов не изменены.\n\nЗапись убрана из списка отмен и сохранена в папке\n%1\n"
                           "— её можно рассмотреть или удалить.\n\n")
                .arg(aside);
    text += recordFolders().isEmpty() ? QStringLiteral("Более ранних установок программа не помнит.")
                                      : QStringLiteral("Следующая отмена отменит более раннюю установку.");
    return text;
}

} // namespace

void removeUnfinishedWrites(const Record &record)
{
    QSet<QString> folders;
    for (const FolderEntry &folder : record.folders)
        folders.insert(folder.path);
    for (const FileEntry &entry : record.files)
        folders.insert(QFileInfo(entry.path).absolutePath());
    for (const QString &folder : folders)
        platform::removeUnfinishedWrites(folder);
}

Outcome UndoResult::outcome() const
{
    switch (kind) {
    case UndoKind::Undone:
        return Outcome::Done;
    case UndoKind::Incomplete:
        return Outcome::DoneWithRemarks;
    case UndoKind::NothingToUndo:
    case UndoKind::RecordDamaged:
    case UndoKind::ChangedSince:
    case UndoKind::AddedSince:
    case UndoKind::PathTaken:
        break;
    }
    return Outcome::Refused;
}

UndoResult undoNewestInstallation()
{
    const QStringList folders = recordFolders();
    if (folders.isEmpty())
        return {UndoKind::NothingToUndo,
                QStringLiteral("Отменять нечего: программа не помнит ни одного действия со скинами.")};

    const QString folder = folders.last();
    Record record;
    QString reason;
    // A damaged record would stand in front of every older one for ever: it is set aside.
    if (!read(folder, &record, &reason))
        return {UndoKind::RecordDamaged, damagedMessage(folder, reason)};
    // What a crash in the middle of this installation, or of an earlier try at undoing it, left
    // in its folders goes first: it is no file of the user's.
    platform::whileNoOtherCopyRuns([&] { removeUnfinishedWrites(record); });

    if (const QStringList changed = changedSince(record); !changed.isEmpty())
        return {UndoKind::ChangedSince, blockedMessage(UndoKind::ChangedSince, record, changed)};
    if (const QStringList added = addedSince(record); !added.isEmpty())
        return {UndoKind::AddedSince, blockedMessage(UndoKind::AddedSince, record, added)};

    Counts counts;
    for (const FileEntry &entry : record.files)
        restoreFile(folder, entry, record.sums, counts);
    removeCreatedFolders(record, counts);
    if (!counts.failures.isEmpty())
        return {UndoKind::Incomplete,
                QStringLiteral("Установку (%1) удалось отменить не полностью: не получилось вернуть\n\n%2\n\n"
                               "Запись об установке сохранена: устраните причину (например, права доступа) "
                               "и отмените установку ещё раз.")
                    .arg(describe(record), listed(counts.failures))};
    removeRecord(folder);
    return {UndoKind::Undone, doneMessage(record, counts)};
}

} // namespace engine
