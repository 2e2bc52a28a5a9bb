// Adding a skin package to the staging folder from an archive or from a dropped folder: the
// package is unpacked or copied beside the packages, put in place under a name the user agrees
// to, listed and chosen.

#include "app/Unit2.h"

#include "engine/SkinAddition.h"
#include "platform/Dialogs.h"
#include "platform/Handlers.h"
#include "platform/Paths.h"
#include "skins/FillCatalogue.h"
#include "skins/SkinActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalBlocker>

namespace {

const QString ArchiveFilter = QStringLiteral(
    "Архивы скинов (*.zip *.rar *.7z *.tar *.tar.gz *.tgz *.tar.bz2 *.tbz2 *.tbz *.tar.xz *.txz *.tar.zst "
    "*.tzst *.tar.lzma *.tar.lz4);;Все файлы (*)");

// Keeps the main window closed to the user while an addition runs. Events are handled between
// the blocks of work, and the progress window, which blocks the main window once it shows, waits
// half a second: before then a click or a key would otherwise reach the main window, and «Задать»
// would move the root under the addition. Disabled, the window also refuses drops and shortcuts.
class WindowClosedToInput
{
public:
    explicit WindowClosedToInput(QWidget *window)
        : m_window(window)
        , m_focus(window->focusWidget())
    {
        m_window->setEnabled(false);
    }

    ~WindowClosedToInput()
    {
        m_window->setEnabled(true);
        if (m_focus) // disabling took the focus away
            m_focus->setFocus();
    }

    WindowClosedToInput(const WindowClosedToInput &) = delete;
    WindowClosedToInput &operator=(const WindowClosedToInput &) = delete;

private:
    QWidget *m_window;
    QPointer<QWidget> m_focus;
};

// Shown once the work has taken half a second; its button cancels. The main window is closed to
// input from the start; its drawing goes on, as events are handled between the blocks of work.
class ProgressWindow
{
public:
    ProgressWindow(QWidget *parent, const QString &label)
        : m_closed(parent)
        , m_dialog(label, QStringLiteral("Отмена"), 0, 1000, parent)
    {
        m_dialog.setEnabled(true); // a window of its own: the main window's state is not its own
        m_dialog.setWindowTitle(platform::applicationTitle());
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
        m_sinceEvents.start();
    }

    bool update(qint64 done, qint64 total)
    {
        if (m_sinceEvents.elapsed() >= 30) {
            m_sinceEvents.restart();
            if (total > 0) {
                m_dialog.setValue(int(std::min<qint64>(done * 1000 / total, 999)));
            } else {
                m_dialog.setMaximum(0); // a folder's size is not known beforehand
                m_dialog.setValue(0);
            }
            QCoreApplication::processEvents();
        }
        return !m_dialog.wasCanceled();
    }

    engine::StagingProgress callback()
    {
        return [this](qint64 done, qint64 total) { return update(done, total); };
    }

private:
    WindowClosedToInput m_closed; // first made, last undone: the dialog is gone by then
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
};

// Discards a staged package that has not been put in place when the addition ends early.
struct StagedGuard
{
    engine::StagedPackage &staged;
    bool placed = false;
    ~StagedGuard()
    {
        if (!placed)
            engine::discardStaged(staged);
    }
};

QString skippedReport(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return QString();
    constexpr qsizetype Shown = 15;
    QString report = QStringLiteral("\n\nНе добавлено (") + QString::number(skipped.size()) + QStringLiteral("):\n")
        + skipped.mid(0, Shown).join(QLatin1Char('\n'));
    if (skipped.size() > Shown)
        report += QStringLiteral("\n… и ещё ") + QString::number(skipped.size() - Shown);
    return report;
}

// Unpacks or copies a source into the staging folder.
using Stage = engine::StagedPackage (*)(const QString &source, const QString &stagingFolder,
                                        const engine::StagingLimits &limits, const engine::StagingProgress &progress);

// Asks what to do about a package of the same name; nothing when the user cancels.
std::optional<engine::NameClashChoice> askAboutClash(const QString &existing, const QString &source)
{
    const int answer = platform::askQuestion(
        QStringLiteral("В папке для установки уже есть скин «") + existing + QStringLiteral("».\n")
            + QStringLiteral("Заменить его скином из «") + source + QStringLiteral("» или сохранить оба?"),
        {QStringLiteral("Заменить"), QStringLiteral("Сохранить оба"), QStringLiteral("Отмена")});
    if (answer == 0)
        return engine::NameClashChoice::Replace;
    if (answer == 1)
        return engine::NameClashChoice::KeepBoth;
    return std::nullopt;
}

} // namespace

// Stages the archive or package folder `nativeSource` with `stage`, asks before it takes an existing
// package's name, puts it in place, then lists it and chooses it as the user would.
static void addSkin(TForm2 *window, const QString &nativeSource, const QString &progressLabel, Stage stage)
{
    const QString source = QFileInfo(nativeSource).fileName();
    const QString staging = engine::stagingFolderOf(window->Edit1->text());
    engine::StagedPackage staged;
    try {
        ProgressWindow progress(window, progressLabel);
        staged = stage(nativeSource, staging, {}, progress.callback());
    } catch (const engine::StagingCancelled &) {
        return; // nothing was added, and the user knows why
    }
    StagedGuard guard{staged};

    auto choice = engine::NameClashChoice::Refuse;
    const QString existing = engine::existingPackage(staging, staged.packageName);
    if (!existing.isEmpty()) {
        const std::optional<engine::NameClashChoice> answer = askAboutClash(existing, source);
        if (!answer)
            return;
        choice = *answer;
    }
    guard.placed = true;
    const engine::AddResult added = engine::placeStagedPackage(staged, staging, choice);
    const QString &name = added.name;

    FillSkinCatalogue(window->ComboBox1, window->Edit1->text(), true);
    {
        const QSignalBlocker blocker(window->ComboBox1);
        window->ComboBox1->setCurrentIndex(window->ComboBox1->findText(name, Qt::MatchExactly));
        window->ComboBox1->setEditText(name);
    }
    // Chosen as a pick from the list would: a package without a description says so in its box.
    platform::runHandler([window] { window->ComboBox1Change(); });
    platform::showMessage(QStringLiteral("Скин «") + name + QStringLiteral("» добавлен из «") + source
                          + QStringLiteral("» в папку для установки и выбран в списке.")
                          + skippedReport(added.skipped));
}

void TForm2::AddSkinFromArchive()
{
    if (refuseWithoutQipRoot())
        return;
    QString archive;
    if (!platform::openFile(QStringLiteral("Добавить скин из архива"), QDir::homePath(), ArchiveFilter, archive))
        return;
    addSkin(this, archive, QStringLiteral("Распаковка архива «") + QFileInfo(archive).fileName() + QStringLiteral("»…"),
            engine::unpackArchive);
}

void TForm2::AddDroppedSkin(const QString &nativePath)
{
    if (refuseWithoutQipRoot())
        return;
    const QFileInfo dropped(nativePath);
    const QString source = dropped.fileName();
    if (!dropped.isDir()) {
        addSkin(this, nativePath, QStringLiteral("Распаковка архива «") + source + QStringLiteral("»…"),
                engine::unpackArchive);
        return;
    }
    engine::refuseFolderInStaging(engine::stagingFolderOf(Edit1->text()), nativePath);
    addSkin(this, nativePath, QStringLiteral("Копирование папки «") + source + QStringLiteral("»…"),
            engine::copyPackageFolder);
}
