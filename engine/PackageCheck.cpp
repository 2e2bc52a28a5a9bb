/*
 * Builds a readable report on one skin package without changing anything. Checker runs its checks
 * in a fixed order: name, folder, desc.txt, preview pictures, then the copy plan, each adding
 * lines to m_report. A problem that prevents installation sets m_fatal, and lesser ones go into
 * m_remarks. finish turns these into the verdict and the closing line. The copy plan comes from
 * planShellCopy, applied to the base images and to the package's top-level files.
 */
#include "engine/PackageCheck.h"

#include "engine/Description.h"
#include "engine/SkinNames.h"
#include "engine/SkinPaths.h"
#include "platform/BitmapReader.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/ShellCopy.h"
#include "settings/DataPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace engine {

namespace {

// The longest list printed in full; addList sums up the rest, so 45 items print 30 lines and then
// "…и ещё 15".
constexpr int ListedAtMost = 30;

// Gives the exact count with Russian digit grouping, plus one decimal in МБ from 1 MiB or in КБ
// from 1 KiB; 1536 gives "1 536 байт (1,5 КБ)".
QString bytes(qint64 size)
{
    const QLocale russian(QLocale::Russian);
    QString text = russian.toString(size) + QStringLiteral(" байт");
    if (size >= 1024 * 1024)
        text += QStringLiteral(" (%1 МБ)").arg(russian.toString(double(size) / (1024 * 1024), 'f', 1));
    else if (size >= 1024)
        text += QStringLiteral(" (%1 КБ)").arg(russian.toString(double(size) / 1024, 'f', 1));
    return text;
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

void addList(QStringList &report, const QStringList &items)
{
    for (const QString &item : items.mid(0, ListedAtMost))
        report << QStringLiteral("  ") + item;
    if (items.size() > ListedAtMost)
        report << QStringLiteral("  …и ещё %1").arg(items.size() - ListedAtMost);
}

// How a picture of `picture` size looks in one area.
QString fitText(const QSize &picture, const PreviewArea &area)
{
    const QString where = QStringLiteral("%1 (%2)").arg(area.control, sizeText(area.size));
    if (picture == area.size)
        return where + QStringLiteral(": размер совпадает");
    if (area.fit == PreviewArea::Stretched)
        return where + QStringLiteral(": растягивается по размеру области");
    // Both notes can apply at once: a 200 × 50 picture in a 100 × 100 area is cropped in width and
    // leaves part of the height uncovered.
    QStringList notes;
    if (picture.width() > area.size.width() || picture.height() > area.size.height())
        notes << QStringLiteral("больше области, края обрезаются");
    if (picture.width() < area.size.width() || picture.height() < area.size.height())
        notes << QStringLiteral("меньше области, часть её остаётся незакрытой");
    return where + QStringLiteral(": ") + notes.join(QStringLiteral(" и "));
}

class Checker
{
public:
    // An empty file name makes packageFile give the package's folder itself.
    Checker(const QString &root, const QString &skin)
        : m_root(root)
        , m_skin(skin)
        , m_folder(platform::nativePath(SkinPath::packageFile(root, skin, QString())))
    {
    }

    PackageCheck run(const QList<PreviewPicture> &pictures)
    {
        m_report << QStringLiteral("Проверка скина «%1»").arg(m_skin) << QString();
        // The name is judged before any disk access, and an empty name gets its own message.
        if (!isUsableSkinName(m_skin) || m_skin.isEmpty()) {
            m_report << (m_skin.isEmpty() ? QStringLiteral("Имя скина не задано.") : unusableSkinNameMessage(m_skin));
            // m_found is still false here, so outcome() reports Refused.
            return finish(QStringLiteral("имя не называет папку скина"));
        }
        // m_found is set on its own, so a folder that exists but cannot be read still counts as
        // found; outcome() then gives DoneWithRemarks, not Refused.
        m_found = QFileInfo(m_folder).isDir();
        if (!checkFolder())
            return finish(m_fatal);
        // The description and picture checks only add remarks; after them, only checkCopies can
        // still make the package fatal, when nothing would be copied.
        checkDescription();
        checkPictures(pictures);
        checkCopies();
        return finish(m_fatal);
    }

private:
    bool checkFolder()
    {
        const QFileInfo info(m_folder);
        QString found = QStringLiteral("найдена");
        // Tested in order: missing, then a file in the folder's place, then unreadable; the first
        // that holds becomes the fatal reason.
        if (!info.exists()) {
            found = QStringLiteral("не найдена");
            m_fatal = QStringLiteral("папка скина не найдена");
        } else if (!info.isDir()) {
            found = QStringLiteral("это файл, а не папка");
            m_fatal = QStringLiteral("на месте папки скина лежит файл");
        } else if (!QDir(m_folder).isReadable()) {
            found = QStringLiteral("не читается");
            m_fatal = QStringLiteral("папка скина не читается");
        }
        m_report << QStringLiteral("Папка скина: %1 — %2.").arg(m_folder, found);
        return m_fatal.isEmpty();
    }

    void checkDescription()
    {
        const QString path = platform::nativePath(SkinPath::packageFile(m_root, m_skin, QStringLiteral("\\desc.txt")));
        QByteArray start;
        qint64 size = 0;
        QString reason;
        if (!QFileInfo::exists(path)) {
            m_report << QStringLiteral("desc.txt: нет; при выборе скина вместо описания будет сообщение об ошибке.");
            m_remarks << QStringLiteral("нет desc.txt");
        } else if (!platform::readFileStart(path, DescriptionShownBytes, &start, &size, &reason)) {
            m_report << QStringLiteral("desc.txt: есть, но не читается (%1).").arg(reason);
            m_remarks << QStringLiteral("desc.txt не читается");
        } else if (size > DescriptionShownBytes) {
            m_report << QStringLiteral(
                            "desc.txt: есть, читается, %1; при выборе скина будет показан только первый %2 МБ.")
                            .arg(bytes(size))
                            .arg(DescriptionShownBytes >> 20);
        } else {
            m_report << QStringLiteral("desc.txt: есть, читается, %1.").arg(bytes(size));
        }
    }

    void checkPictures(const QList<PreviewPicture> &pictures)
    {
        m_report << QString() << QStringLiteral("Картинки предпросмотра:");
        int unusable = 0;
        for (const PreviewPicture &picture : pictures) {
            const QString path = SkinPath::packageFile(m_root, m_skin, QLatin1Char('\\') + picture.file);
            if (!QFileInfo::exists(platform::nativePath(path))) {
                m_report << QStringLiteral("  %1 — нет в пакете: предпросмотр покажет ошибку, "
                                           "а при установке останется основное изображение.")
                                .arg(picture.file);
                ++unusable;
                continue;
            }
            try {
                // Any platform::Error from the loader counts as unusable, and its message goes
                // into the report.
                const QSize size = platform::loadBitmapImage(path).image.size();
                m_report << QStringLiteral("  %1 — есть, картинка %2:").arg(picture.file, sizeText(size));
                for (const PreviewArea &area : picture.areas)
                    m_report << QStringLiteral("      ") + fitText(size, area);
            } catch (const platform::Error &error) {
                m_report << QStringLiteral("  %1 — есть, но предпросмотр не может её показать: %2")
                                .arg(picture.file, error.message());
                ++unusable;
            }
        }
        if (unusable > 0)
            m_remarks << QStringLiteral("картинок предпросмотра нет или они не читаются: %1").arg(unusable);
    }

    void checkCopies()
    {
        const QString mask = SkinPath::packageFile(m_root, m_skin, QStringLiteral("\\*.*"));
        QStringList baseNames;
        // The base images' targets are gathered first, passed to the package's plan, and used
        // below to spot package files that land on a base image's name.
        for (const platform::PlannedCopy &base : platform::planShellCopy(DataPath::BaseImages, {}))
            baseNames << base.target;
        const QList<platform::PlannedCopy> plan = platform::planShellCopy(mask, baseNames);

        // Runs before the loop, so the list of files left out comes before the case-twins list in
        // the report.
        listNotCopied();
        QStringList twins;
        QStringList replacing;
        qint64 total = 0;
        int count = 0;
        // Each planned copy has one target. Several sources mean names that differ only in letter
        // case, and the last one is reported as the one kept. Every source adds to the count and
        // total, even those that will be overwritten.
        for (const platform::PlannedCopy &copy : plan) {
            QStringList names;
            for (const QString &source : copy.sources) {
                names << QFileInfo(source).fileName();
                total += QFileInfo(source).size();
                ++count;
            }
            if (names.size() > 1)
                twins << QStringLiteral("%1 — останется «%2»").arg(names.join(QStringLiteral(", ")), names.last());
            if (baseNames.contains(copy.target))
                replacing << (names.last() == copy.target ? copy.target
                                                          : names.last() + QStringLiteral(" → ") + copy.target);
        }
        if (!twins.isEmpty()) {
            m_report << QString()
                     << QStringLiteral(
                            "Имена, отличающиеся только регистром букв (при установке попадут в один файл):");
            addList(m_report, twins);
            m_remarks << QStringLiteral("имена, отличающиеся только регистром");
        }
        m_report << QString();
        if (replacing.isEmpty()) {
            m_report << QStringLiteral("Основные изображения программы пакет не заменяет.");
        } else {
            m_report << QStringLiteral("Заменяют основные изображения программы с тем же именем:");
            addList(m_report, replacing);
        }
        m_report << QString()
                 << QStringLiteral("Будет скопировано файлов: %1, общий размер %2.").arg(count).arg(bytes(total));
        // An empty copy plan is the one fatal result this check can produce.
        if (count == 0)
            m_fatal = QStringLiteral("в папке скина нет файлов, которые можно установить");
    }

    void listNotCopied()
    {
        QStringList skipped;
        QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        const QDir folder(m_folder);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // An entry is top level when its parent path equals the package folder. Top-level
            // files are what the *.* mask copies, so everything else is listed: folders get a
            // trailing slash, and their contents are listed too.
            const bool topLevel = info.absolutePath() == QFileInfo(m_folder).absoluteFilePath();
            if (topLevel && info.isFile())
                continue; // copied
            skipped << folder.relativeFilePath(info.filePath()) + (info.isDir() ? QStringLiteral("/") : QString());
        }
        if (skipped.isEmpty())
            return;
        // Sorted so the report does not depend on the directory iterator's order.
        skipped.sort();
        m_report << QString()
                 << QStringLiteral("Не будут скопированы при установке (вложенные папки и их содержимое):");
        addList(m_report, skipped);
        m_remarks << QStringLiteral("вложенные папки не копируются");
    }

    PackageCheck finish(const QString &fatal)
    {
        PackageCheck check;
        check.found = m_found;
        m_report << QString();
        // A fatal reason outranks any remarks; with neither, the verdict keeps its default of
        // Ready.
        if (!fatal.isEmpty()) {
            check.verdict = PackageCheck::WillNotInstall;
            m_report << QStringLiteral("Итог: не установится — %1.").arg(fatal);
        } else if (!m_remarks.isEmpty()) {
            check.verdict = PackageCheck::WithRemarks;
            m_report << QStringLiteral("Итог: установится, но есть замечания — %1.")
                            .arg(m_remarks.join(QStringLiteral("; ")));
        } else {
            m_report << QStringLiteral("Итог: готов к установке.");
        }
        check.text = m_report.join(QLatin1Char('\n'));
        return check;
    }

    QString m_root;
    QString m_skin;
    QString m_folder;
    QStringList m_report;
    QStringList m_remarks;
    QString m_fatal;
    bool m_found = false;
};

} // namespace

Outcome PackageCheck::outcome() const
{
    // A missing or unusable name also leaves found false, so it is Refused as well.
    if (!found)
        return Outcome::Refused;
    return verdict == Ready ? Outcome::Done : Outcome::DoneWithRemarks;
}

PackageCheck checkSkinPackage(const QString &root, const QString &skin, const QList<PreviewPicture> &pictures)
{
    return Checker(root, skin).run(pictures);
}

} // namespace engine
