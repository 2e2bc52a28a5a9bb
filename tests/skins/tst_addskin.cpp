// Adding a skin from an archive or a dropped folder through the main window: the catalogue's
// context menu, Ctrl+O, drops, the question before a package of the same name is replaced, the
// package chosen afterwards, and the refusal without a QIP root.

#include "tests/support/ArchiveFixtures.h"
#include "tests/support/SkinsFixture.h"

#include "platform/SystemReason.h"
#include "settings/SettingsKey.h"
#include "tests/support/ReadOnlyMount.h"

#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringEncoder>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace skinsFixture;
using namespace archiveFixtures;
using Box = ScriptedDialogs::Box;

namespace {

// Marks every entry of a zip as packed by `method`, in its local and its central header.
void setZipMethod(const QString &path, quint16 method)
{
    // Rewrites the two-byte method field, little-endian, of every header carrying each signature.
    // In the zip format this field sits 8 bytes into a local header and 10 bytes into a central
    // directory header.
    QByteArray bytes = contentsOf(path);
    const std::pair<QByteArray, int> headers[] = {{QByteArray("PK\x03\x04"), 8}, {QByteArray("PK\x01\x02"), 10}};
    for (const auto &[signature, offset] : headers) {
        // The next search starts 4 bytes past each match, beyond that signature, so every header
        // is visited once.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            qToLittleEndian(method, bytes.data() + at + offset);
    }
    writeFile(path, bytes);
}

const QString AddEntry = QStringLiteral("Добавить скин из архива…");
// The exact and only text expected when no root folder is set, whether the addition was asked for
// by Ctrl+O or by a drop.
const QString NoRoot = QStringLiteral("Сначала укажите корневой каталог QIP'а кнопкой «Задать»: "
                                      "скины добавляются в его папку для установки.");

// The success message, built from the package's folder name and the archive's file name without
// its folder.
QString added(const QString &package, const QString &source)
{
    return QStringLiteral("Скин «") + package + QStringLiteral("» добавлен из «") + source
        + QStringLiteral("» в папку для установки и выбран в списке.");
}

// Encodes text in the windows-1251 code page. The tests then expect the description to read back
// as the Russian text, so desc.txt is decoded from that code page. The \r\n line ends come back as
// \n.
QByteArray ansi(const QString &text)
{
    return QStringEncoder("windows-1251").encode(text);
}

QStringList listOf(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Drags local files over `target` and drops them there, as a file manager does.
void dropFiles(QWidget *target, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    // Events are aimed at the centre of the widget, where the drop is sure to land inside it.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drag must be accepted on enter before the drop is sent, just as a real drag would need.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// The user presses Ctrl+O in the main window; `meanwhile`, when given, runs at the first moment
// the program handles events after that.
void pressCtrlO(const std::function<void()> &meanwhile = {})
{
    // The window must be active and focused for the Ctrl+O shortcut to reach it.
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    if (meanwhile)
        QTimer::singleShot(0, Form2, meanwhile);
    QTest::keyClick(Form2, Qt::Key_O, Qt::ControlModifier);
}

// An archive that arrives slowly: a named pipe fed a little at a time by a thread of its own, so
// that adding it lasts until the test lets the rest through (or gives up after a while).
class SlowArchive
{
public:
    // The path is kept in the file system's own encoding for mkfifo and open. A pipe that cannot
    // be made ends the whole test run.
    SlowArchive(const QString &path, QByteArray bytes)
        : m_path(QFile::encodeName(path))
        , m_bytes(std::move(bytes))
    {
        if (::mkfifo(m_path.constData(), 0600) != 0)
            qFatal("cannot make the pipe %s", m_path.constData());
        // The feeder starts at once but writes nothing until the program opens the pipe to read
        // it.
        m_feeder = std::thread([this] { feed(); });
    }
    ~SlowArchive()
    {
        // Releasing first lets the feeder stop waiting for a reader, or pour out the rest at once,
        // so join does not have to sit out the 20-second limit.
        release();
        m_feeder.join();
    }
    // The rest of the archive goes through at once.
    void release() { m_released = true; }

private:
    void feed()
    {
        using namespace std::chrono_literals;
        // After 20 seconds the feeder stops both waiting for a reader and pacing its writes, even
        // if the test never releases it.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        int fd = -1;
        while (fd < 0 && !m_released && std::chrono::steady_clock::now() < giveUp) {
            // Opening a pipe for writing without blocking fails while nobody has it open for
            // reading. The loop therefore retries every 2 ms until the reader appears, the test
            // releases it, or the time runs out.
            fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // fails until read
            if (fd < 0)
                std::this_thread::sleep_for(2ms);
        }
        qsizetype at = 0;
        while (fd >= 0 && at < m_bytes.size()) {
            // While slow, it writes at most 4096 bytes and then waits 5 ms. The archive of about 4
            // MiB takes some 1024 chunks, so roughly 5 seconds at this pace. Once released,
            // everything left goes in one write.
            const bool slow = !m_released && std::chrono::steady_clock::now() < giveUp;
            const qsizetype chunk = slow ? std::min<qsizetype>(4096, m_bytes.size() - at) : m_bytes.size() - at;
            const ssize_t written = ::write(fd, m_bytes.constData() + at, size_t(chunk));
            // A non-blocking write to a full pipe fails with EAGAIN, and that only means trying
            // again after the pause. Any other error means the reader has closed its end, and
            // feeding stops.
            if (written > 0)
                at += written;
            else if (written < 0 && errno != EAGAIN)
                break; // the reader is gone
            std::this_thread::sleep_for(slow ? 5ms : 1ms);
        }
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray m_path;
    QByteArray m_bytes;
    // Atomic because the test thread sets it while the feeder thread reads it.
    std::atomic_bool m_released = false;
    std::thread m_feeder;
};

// Counts the drawing of widgets in the main window while it is disabled, and in a progress window.
class PaintCounter final : public QObject
{
public:
    int mainWindowClosed = 0;
    int progressWindow = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget) {
            // Paints of the main window count only while it is disabled. Paints in any window that
            // is a progress dialog are counted apart.
            if (widget->window() == Form2 && !Form2->isEnabled())
                ++mainWindowClosed;
            else if (qobject_cast<QProgressDialog *>(widget->window()))
                ++progressWindow;
        }
        // Never consumes the event, so counting does not stop any widget from painting.
        return false;
    }
};

} // namespace

class AddSkinTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }
    void init();

    void contextMenu_data();
    void contextMenu();
    void addsFromArchive();
    void additionUndoneByItsEntryAndCtrlZ();
    void skippedEntryLeavesThePackage();
    void sameName_data();
    void sameName();
    void drop_data();
    void drop();
    void damagedArchiveAddsNothing();
    void failureSaysWhyInRussian_data();
    void failureSaysWhyInRussian();
    void cancelledDialogAddsNothing();
    void noRoot_data();
    void noRoot();
    void leftoversGoAtStart();
    void mainWindowTakesNoInputWhileAdding_data();
    void mainWindowTakesNoInputWhileAdding();
    void progressWindowCancelsWhileTheMainWindowIsClosed();

private:
    QString archive(const QString &name, const QList<Entry> &entries, const char *format = "zip");
    // A tar archive of the package "Slow" that arrives through a pipe at `path`, slowly.
    std::unique_ptr<SlowArchive> slowArchive(const QString &path);
    // The staging folder of the current copy of the demo root.
    QString staging() const { return stagingOf(m_root); }

    QString m_root;
};

void AddSkinTest::init()
{
    WindowSuite::init();
    // Each test gets a labelled text table, a fresh copy of the demo root, and the Dir setting
    // pointing at that copy, so the packages any test adds or removes never reach another test.
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
    m_env->setSetting(SettingsValue::Dir, m_root);
}

QString AddSkinTest::archive(const QString &name, const QList<Entry> &entries, const char *format)
{
    // Archives go under downloads in the environment root, outside the staging folder whose
    // contents the tests compare.
    const QString path = m_env->root() + u"/downloads/"_qs + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The spec passes the format with no filter and no options, so names are written as the given
    // bytes.
    if (!writeArchive(path, {format, "none", nullptr, entries}))
        qFatal("cannot write %s", qPrintable(name));
    return path;
}

std::unique_ptr<SlowArchive> AddSkinTest::slowArchive(const QString &path)
{
    // Enough to take seconds at the pace of the pipe: the test lets it through sooner.
    const QString whole = archive(
        u"whole.tar"_qs, {file("Slow/desc.txt", "slow"), file("Slow/clbg.bmp", QByteArray(4 << 20, 'b'))}, "ustar");
    const QByteArray bytes = contentsOf(whole);
    // The file is removed once its bytes are in memory, so the archive exists only as what the
    // pipe at `path` carries.
    QFile::remove(whole);
    return std::make_unique<SlowArchive>(path, bytes);
}

void AddSkinTest::contextMenu_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right-click on the text field") << u"mouse"_qs;
    QTest::newRow("right-click on the drop-down button") << u"button"_qs;
    QTest::newRow("the menu key") << u"menu key"_qs;
    QTest::newRow("Shift+F10") << u"shift f10"_qs;
}

void AddSkinTest::contextMenu()
{
    QFETCH(QString, how);
    startProgram(*m_env);
    QLineEdit *edit = Form2->ComboBox1->lineEdit();
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    if (how == u"mouse") {
        QContextMenuEvent event(QContextMenuEvent::Mouse, edit->rect().center(),
                                edit->mapToGlobal(edit->rect().center()));
        QApplication::sendEvent(edit, &event);
    } else if (how == u"button") {
        // Five pixels in from the right edge, where the drop-down button sits rather than the text
        // field.
        const QPoint at(Form2->ComboBox1->width() - 5, Form2->ComboBox1->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Form2->ComboBox1->mapToGlobal(at));
        QApplication::sendEvent(Form2->ComboBox1, &event);
    } else if (how == u"menu key") {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &event);
    } else {
        QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
    }

    QMenu *menu = nullptr;
    // The popup may come up through the event loop, so the check retries until it does.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(menu->objectName(), u"SkinListMenu"_qs);
    const QList<QAction *> actions = menu->actions();
    qsizetype separator = -1;
    // The last separator is the one kept. Whatever follows it belongs to the program, not to the
    // text field's own menu.
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions.at(i)->isSeparator())
            separator = i;
    QVERIFY2(separator >= 5, "the text field's own edit actions come first"); // undo, redo, cut, copy, paste, ...
    QStringList after;
    for (qsizetype i = separator + 1; i < actions.size(); ++i)
        after << actions.at(i)->text();
    QCOMPARE(after,
             (QStringList{AddEntry, u"Проверить скин"_qs, u"Галерея скинов…"_qs, u"Отменить последнее действие"_qs}));
    // The last entry is the undo entry. It stays disabled while nothing has been added.
    QVERIFY(!actions.last()->isEnabled()); // nothing installed yet: nothing to undo

    // The entry opens the archive dialog.
    m_env->dialogs().answerFile(std::nullopt);
    actions.at(separator + 1)->trigger();
    menu->close();
    QCOMPARE(m_env->dialogs().texts(Box::File), QStringList{u"Добавить скин из архива"_qs});
}

void AddSkinTest::addsFromArchive()
{
    const QString path
        = archive(u"frost.zip"_qs,
                  {file("Frost/desc.txt", ansi(u"Морозный скин\r\nвторая строка"_qs)), file("Frost/clbg.bmp", "BM..")});
    startProgram(*m_env);
    // Both buttons are disabled first, so finding them enabled later proves that choosing the
    // added package enabled them.
    Form2->Button2->setEnabled(false);
    Form2->Button3->setEnabled(false);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, Box::File);
    // Each archive mask must appear in the file dialog's first button text, which carries the
    // filter.
    for (const char *mask : {"*.zip", "*.rar", "*.7z", "*.tar", "*.tar.gz", "*.tgz", "*.tar.bz2", "*.tar.xz"})
        QVERIFY2(boxes.at(0).buttons.value(0).contains(QLatin1String(mask)), mask);
    QCOMPARE(boxes.at(1).kind, Box::Message);
    QCOMPARE(boxes.at(1).text, added(u"Frost.VX"_qs, u"frost.zip"_qs));

    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Frost.VX", "Lagoon.VX"}));
    QVERIFY(listOf(Form2->ComboBox1).contains(u"Frost.VX"_qs));
    QCOMPARE(Form2->ComboBox1->currentText(), u"Frost.VX"_qs);
    // Chosen as a pick from the list: stored, recorded, described, buttons enabled.
    QCOMPARE(m_env->setting(SettingsValue::SkinName), u"Frost.VX"_qs);
    // The memo lines are checked exactly as the program writes them after a pick from the list.
    QCOMPARE(memoLines(Form2->Memo2), (QStringList{u"Frost.VX"_qs, u"1"_qs}));
    QCOMPARE(Form2->Memo1->toPlainText(), u"Морозный скин\nвторая строка"_qs);
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());
}

// The undo entry names the addition; its undo, by the entry or Ctrl+Z, gives the staging folder
// back and lists the skins again; a replaced package comes back.
void AddSkinTest::additionUndoneByItsEntryAndCtrlZ()
{
    // Taken before anything is added. After both additions are undone, the root must match it
    // exactly.
    const auto before = snapshot(m_root);
    const QByteArray oldEmber = contentsOf(packageOf(m_root, u"Ember.VX"_qs) + u"/desc.txt"_qs);
    startProgram(*m_env);
    m_env->dialogs().answerFile(archive(u"frost.zip"_qs, {file("Frost/desc.txt", "frost")}));
    pressCtrlO();
    // The second archive is named Ember like a package already there, so the replace question is
    // scripted before it and answered with replacement.
    m_env->dialogs().answerQuestion(u"Заменить"_qs);
    m_env->dialogs().answerFile(archive(u"ember.zip"_qs, {file("Ember/desc.txt", "new ember")}));
    pressCtrlO();
    QCOMPARE(contentsOf(packageOf(m_root, u"Ember.VX"_qs) + u"/desc.txt"_qs), QByteArray("new ember"));

    QLineEdit *field = Form2->ComboBox1->lineEdit();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // The entry names the latest addition. Undo goes back in order, so the entry undoes Ember and
    // Ctrl+Z then undoes Frost.
    QCOMPARE(menu->actions().last()->text(), u"Отменить добавление «Ember.VX»"_qs);
    // Cleared so that the first message box found is the one from this undo.
    m_env->dialogs().clear();
    menu->actions().last()->trigger();
    menu->close();
    QVERIFY2(m_env->dialogs().texts(Box::Message).value(0).startsWith(u"Добавление скина «Ember.VX» отменено"_qs),
             qPrintable(m_env->dialogs().texts().join(u'|')));
    QCOMPARE(contentsOf(packageOf(m_root, u"Ember.VX"_qs) + u"/desc.txt"_qs), oldEmber);

    m_env->dialogs().clear();
    // Ctrl+Z is sent to a button, not the text field, so the text field's own undo cannot be the
    // one that handles it.
    Form2->Button2->setFocus();
    QTRY_VERIFY(Form2->Button2->hasFocus());
    QTest::keyClick(Form2->Button2, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!m_env->dialogs().texts(Box::Message).isEmpty());
    QVERIFY2(m_env->dialogs().texts(Box::Message).value(0).startsWith(u"Добавление скина «Frost.VX» отменено"_qs),
             qPrintable(m_env->dialogs().texts().join(u'|')));
    QVERIFY(!listOf(Form2->ComboBox1).contains(u"Frost.VX"_qs));
    QVERIFY(listOf(Form2->ComboBox1).contains(u"Ember.VX"_qs));
    QCOMPARE(snapshot(m_root), before);
}

// The hostile entry is skipped and listed; the package is still the archive's one top folder,
// chosen with its description.
void AddSkinTest::skippedEntryLeavesThePackage()
{
    const QString path = archive(u"Delta skin.zip"_qs,
                                 {file("Delta/desc.txt", ansi(u"Скин Дельта"_qs)), file("Delta/clbg.bmp", "BM.."),
                                  file("Delta/../../../evil.txt")});
    startProgram(*m_env);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    QCOMPARE(m_env->dialogs().texts(Box::Exception), QStringList{});
    QCOMPARE(m_env->dialogs().texts(Box::Message),
             QStringList{added(u"Delta.VX"_qs, u"Delta skin.zip"_qs)
                         + u"\n\nНе добавлено (1):\nDelta/../../../evil.txt — путь ведёт за пределы папки скина"_qs});
    QCOMPARE(namesIn(packageOf(m_root, u"Delta.VX"_qs)), (QStringList{"clbg.bmp", "desc.txt"}));
    QCOMPARE(Form2->ComboBox1->currentText(), u"Delta.VX"_qs);
    QCOMPARE(Form2->Memo1->toPlainText(), u"Скин Дельта"_qs);
    // Nothing from the skipped entry lands in the folder that holds the packages.
    QVERIFY(!QFile::exists(skinsOf(m_root) + u"/evil.txt"_qs));
}

void AddSkinTest::sameName_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("packages");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("auroraDescription");
    const QStringList demo = {"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"};
    // Replacing keeps the four demo packages and puts the archive's text in Aurora's description.
    QTest::newRow("Заменить") << u"Заменить"_qs << demo << u"Aurora.VX"_qs << QByteArray("new");
    // The new package keeps its own spelling of the name.
    QTest::newRow("Сохранить оба") << u"Сохранить оба"_qs
                                   << QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX", "aurora (2).vx"}
                                   << u"aurora (2).vx"_qs << QByteArray();
    // Cancelling keeps everything: the description stays as it was and nothing is chosen.
    QTest::newRow("Отмена") << u"Отмена"_qs << demo << QString() << QByteArray();
}

void AddSkinTest::sameName()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, packages);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, auroraDescription);
    const QString auroraDesc = packageOf(m_root, u"Aurora.VX"_qs) + u"/desc.txt"_qs;
    const QByteArray before = contentsOf(auroraDesc);
    // The archive's top folder is aurora.vx in lower case. The question still comes because the
    // existing package is Aurora.VX, so names are matched without regard to letter case.
    const QString path = archive(u"aurora.zip"_qs, {file("aurora.vx/desc.txt", "new")});
    startProgram(*m_env);
    const QString textBefore = Form2->ComboBox1->currentText();

    m_env->dialogs().answerFile(path);
    m_env->dialogs().answerQuestion(answer);
    pressCtrlO();

    // Only question boxes are kept, to prove the question was asked exactly once whatever else was
    // shown.
    const QList<Box> questions = [&] {
        QList<Box> found;
        for (const Box &box : m_env->dialogs().boxes())
            if (box.kind == Box::Question)
                found << box;
        return found;
    }();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().buttons, (QStringList{u"Заменить"_qs, u"Сохранить оба"_qs, u"Отмена"_qs}));
    QCOMPARE(questions.first().text,
             u"В папке для установки уже есть скин «Aurora.VX».\n"
             u"Заменить его скином из «aurora.zip» или сохранить оба?"_qs);

    QStringList names = namesIn(staging());
    names.sort();
    QCOMPARE(names, packages);
    // An empty expected description means the file must be byte for byte as before.
    QCOMPARE(contentsOf(auroraDesc), auroraDescription.isEmpty() ? before : auroraDescription);
    // On cancel no message box appears and the selection stays where it was.
    if (chosen.isEmpty()) {
        QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{});
        QCOMPARE(Form2->ComboBox1->currentText(), textBefore);
    } else {
        QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{added(chosen, u"aurora.zip"_qs)});
        QCOMPARE(Form2->ComboBox1->currentText(), chosen);
        QCOMPARE(Form2->Memo1->toPlainText(), u"new"_qs);
    }
}

void AddSkinTest::drop_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("target");
    QTest::newRow("an archive on the window") << false << u"window"_qs;
    QTest::newRow("an archive on the description") << false << u"memo"_qs;
    QTest::newRow("a package folder on the window") << true << u"window"_qs;
    QTest::newRow("a package folder on the skin list") << true << u"list"_qs;
}

void AddSkinTest::drop()
{
    QFETCH(bool, folder);
    QFETCH(QString, target);
    QString path;
    if (folder) {
        path = m_env->root() + u"/downloads/Frost"_qs;
        writeFile(path + u"/desc.txt"_qs, "frost");
        writeFile(path + u"/Extras/readme.txt"_qs, "extra");
    } else {
        // The 7z archive has no top folder, so its entries sit at the root. The package takes its
        // name from the archive file, Frost, just as the dropped folder gives its own name.
        path = archive(u"Frost.7z"_qs, {file("desc.txt", "frost"), file("Extras/readme.txt", "extra")}, "7zip");
    }
    startProgram(*m_env);
    // A drop on the memo is sent to its viewport, since that widget is what receives drops for a
    // text view.
    QWidget *on = target == u"memo" ? Form2->Memo1->viewport()
        : target == u"list"         ? static_cast<QWidget *>(Form2->ComboBox1->lineEdit())
                                    : static_cast<QWidget *>(Form2);
    dropFiles(on, {path});

    // Only the success message is shown: a drop opens no file dialog.
    QCOMPARE(m_env->dialogs().texts(), QStringList{added(u"Frost.VX"_qs, QFileInfo(path).fileName())});
    QCOMPARE(contentsOf(packageOf(m_root, u"Frost.VX"_qs) + u"/desc.txt"_qs), QByteArray("frost"));
    QCOMPARE(contentsOf(packageOf(m_root, u"Frost.VX"_qs) + u"/Extras/readme.txt"_qs), QByteArray("extra"));
    QCOMPARE(Form2->ComboBox1->currentText(), u"Frost.VX"_qs);
    QCOMPARE(Form2->Memo1->toPlainText(), u"frost"_qs);
    if (folder)
        QVERIFY(QFileInfo(path + u"/desc.txt"_qs).isFile()); // copied, not moved
}

void AddSkinTest::damagedArchiveAddsNothing()
{
    // Two entries of 300000 bytes each. Halving the file removes the end of the archive and part
    // of the data inside it.
    const QString path = archive(
        u"cut.zip"_qs, {file("Cut/a.bmp", QByteArray(300000, 'a')), file("Cut/b.bmp", QByteArray(300000, 'b'))});
    QFile cut(path);
    QVERIFY(cut.resize(cut.size() / 2));
    startProgram(*m_env);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    const QStringList errors = m_env->dialogs().texts(Box::Exception);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"Архив «cut.zip» повреждён или записан не до конца. Скин не добавлен."_qs),
             qPrintable(errors.first()));
    // The staging folder keeps only the demo packages: nothing half unpacked remains.
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
}

void AddSkinTest::failureSaysWhyInRussian_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // how the message starts
    QTest::addColumn<int>("error"); // the system's reason behind it, whose English must not show; 0 for none

    QTest::newRow("no such archive") << u"missing"_qs
                                     << u"Не удалось прочитать архив «gone.zip»: "_qs + platform::systemReason(ENOENT)
                                     << ENOENT;
    // What Windows' own zip folders write for large files, and the reader cannot unpack.
    QTest::newRow("packed with Deflate64")
        << u"deflate64"_qs << u"Архив «wide.zip» сжат способом, которого Lumeno не знает"_qs << 0;
    // Only the prefix is checked here, with the EROFS reason checked below.
    QTest::newRow("staging folder read-only") << u"read-only"_qs << u"Не удалось"_qs << EROFS;
}

// A failed addition says why in the user's language: the system's reasons and the archive
// reader's are worded in Russian, and nothing is added.
void AddSkinTest::failureSaysWhyInRussian()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, error);
    // Every row starts from the same archive. The missing row points at gone.zip beside it, which
    // is never written.
    QString path = archive(u"wide.zip"_qs, {file("Wide/desc.txt", "wide"), file("Wide/clbg.bmp", "bmp")});
    if (kind == u"missing"_qs)
        path = QFileInfo(path).path() + u"/gone.zip"_qs;
    // Method 9 is Deflate64 in the zip format.
    if (kind == u"deflate64"_qs)
        setZipMethod(path, 9);
    std::unique_ptr<ReadOnlyMount> readOnly;
    if (kind == u"read-only"_qs) {
        writeFile(staging() + u"/note.txt"_qs, "note");
        const QString outside = writeFile(m_env->root() + u"/note.txt"_qs, "note");
        readOnly = std::make_unique<ReadOnlyMount>(staging(), u"note.txt"_qs, outside);
        // Where this process may not mount, the row is skipped, not failed.
        if (!readOnly->mounted())
            QSKIP("no right to mount a read-only folder here");
    }
    // Recorded after the mount is in place, so the read-only row compares against the same
    // listing.
    const QStringList before = namesIn(staging());
    startProgram(*m_env);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    const QStringList errors = m_env->dialogs().texts(Box::Exception);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));
    if (error != 0) {
        QVERIFY2(errors.first().contains(platform::systemReason(error)), qPrintable(errors.first()));
        // The reason must be the program's own Russian wording. The C library's text for the same
        // error must not appear.
        QVERIFY2(!errors.first().contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(errors.first()));
    }
    QCOMPARE(namesIn(staging()), before);
}

void AddSkinTest::cancelledDialogAddsNothing()
{
    startProgram(*m_env);
    m_env->dialogs().answerFile(std::nullopt);
    pressCtrlO();
    // Only the file dialog was shown: a cancel gives no message.
    QCOMPARE(m_env->dialogs().boxes().size(), 1);
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
}

void AddSkinTest::noRoot_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+O") << u"ctrl o"_qs;
    QTest::newRow("a dropped archive") << u"drop"_qs;
}

void AddSkinTest::noRoot()
{
    QFETCH(QString, how);
    // Without the Dir setting there is no root, so nothing may be added.
    m_env->removeSetting(SettingsValue::Dir);
    const QString path = archive(u"frost.zip"_qs, {file("Frost/desc.txt", "frost")});
    startProgram(*m_env);
    if (how == u"drop")
        dropFiles(Form2, {path});
    else
        pressCtrlO();
    QCOMPARE(m_env->dialogs().texts(), QStringList{NoRoot});
    QCOMPARE(m_env->dialogs().boxes().first().kind, Box::Message);
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
}

void AddSkinTest::leftoversGoAtStart()
{
    // A hidden staging folder left from an interrupted addition must be removed when the program
    // starts.
    writeFile(staging() + u"/.lumeno-staging-Ab12Cd/Frost/a.bmp"_qs, "half");
    startProgram(*m_env);
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
}

void AddSkinTest::mainWindowTakesNoInputWhileAdding_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("«Задать» clicked") << u"click Button1"_qs;
    QTest::newRow("«Задать» pressed with the space bar") << u"space Button1"_qs;
    QTest::newRow("Ctrl+O again") << u"ctrl o"_qs;
    QTest::newRow("another archive dropped") << u"drop"_qs;
}

// Before the progress window shows, the program handles events between the blocks of work, and
// what the user does in the main window then must not reach it: «Задать» would move the root
// under the addition, Ctrl+O or a drop would start another one.
void AddSkinTest::mainWindowTakesNoInputWhileAdding()
{
    QFETCH(QString, input);
    ::signal(SIGPIPE, SIG_IGN); // the pipe's reader may go first
    // A second root for «Задать» to switch to, so a button press that got through would show as a
    // changed root.
    const QString otherRoot = m_env->copyDemoQip(u"OtherQIP"_qs);
    const QString other = archive(u"other.zip"_qs, {file("Other/desc.txt", "other")});
    const QString path = m_env->root() + u"/downloads/slow.tar"_qs;
    // SIGPIPE, ignored above, makes a write after the reader has closed fail with an error that
    // feed treats as the end, instead of killing the test process.
    const std::unique_ptr<SlowArchive> slow = slowArchive(path);
    startProgram(*m_env);
    // The focus is put on Button1 so that the space key reaches it, and so the test can check that
    // the focus returns there after the addition.
    if (input.endsWith(u"Button1"))
        Form2->Button1->setFocus();
    m_env->dialogs().answerFile(path);

    bool tried = false;
    // The callback runs inside the addition. It tries the row's input against the main window and
    // then releases the pipe, so the addition can finish.
    pressCtrlO([&] {
        tried = true;
        if (input == u"click Button1") {
            m_env->dialogs().answerFolder(otherRoot);
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        } else if (input == u"space Button1") {
            m_env->dialogs().answerFolder(otherRoot);
            QTest::keyClick(Form2->Button1, Qt::Key_Space);
        } else if (input == u"ctrl o") {
            m_env->dialogs().answerFile(other);
            QTest::keyClick(Form2, Qt::Key_O, Qt::ControlModifier);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            const QPoint at = Form2->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Form2, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Form2, &drop);
        }
        slow->release();
    });

    QVERIFY2(tried, "the input came while the archive was being unpacked");
    const QList<Box> &boxes = m_env->dialogs().boxes();
    // Exactly the first file dialog and one success message appear: no second file dialog, no
    // folder dialog and no second addition.
    QCOMPARE(m_env->dialogs().texts(),
             (QStringList{u"Добавить скин из архива"_qs, added(u"Slow.VX"_qs, u"slow.tar"_qs)}));
    QCOMPARE(boxes.at(0).kind, Box::File);
    // The root stays where it was, both in the field and in the setting.
    QCOMPARE(Form2->Edit1->text(), m_root);
    QCOMPARE(m_env->setting(SettingsValue::Dir), m_root);
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX", "Slow.VX"}));
    QCOMPARE(contentsOf(packageOf(m_root, u"Slow.VX"_qs) + u"/desc.txt"_qs), QByteArray("slow"));
    QVERIFY(listOf(Form2->ComboBox1).contains(u"Slow.VX"_qs));
    QCOMPARE(Form2->ComboBox1->currentText(), u"Slow.VX"_qs);
    // The main window must be enabled again once the addition is over.
    QVERIFY(Form2->isEnabled());
    if (input.endsWith(u"Button1"))
        QTRY_VERIFY2(Form2->Button1->hasFocus(), "the focus is back where it was");
}

// Closed to input, the main window is still drawn, and the progress window's button cancels.
void AddSkinTest::progressWindowCancelsWhileTheMainWindowIsClosed()
{
    ::signal(SIGPIPE, SIG_IGN);
    const QString path = m_env->root() + u"/downloads/slow.tar"_qs;
    const std::unique_ptr<SlowArchive> slow = slowArchive(path);
    startProgram(*m_env);
    PaintCounter paints;
    // An application-wide filter sees the paint events of every widget, whichever window they
    // belong to.
    qApp->installEventFilter(&paints);
    m_env->dialogs().answerFile(path);

    bool cancelled = false;
    QTimer watch;
    // The timer polls every 20 ms until the progress dialog is visible and has been painted at
    // least once. Only then does it press the button.
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = Form2->findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible() || paints.progressWindow == 0)
            return;
        watch.stop();
        QVERIFY(!Form2->isEnabled());
        QVERIFY(progress->isEnabled());
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        cancelled = true;
        // Releasing ends the pacing, so the feeder finishes quickly whatever the reader does after
        // the cancel.
        slow->release();
    });
    // The watch timer starts only once the addition is under way.
    pressCtrlO([&] { watch.start(); });
    qApp->removeEventFilter(&paints);

    QVERIFY2(cancelled, "the progress window showed and was drawn");
    QVERIFY2(paints.mainWindowClosed > 0, "the main window was drawn while closed to input");
    // Only the file dialog appears: a cancel shows neither a success message nor an error.
    QCOMPARE(m_env->dialogs().texts(), QStringList{u"Добавить скин из архива"_qs});
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
    QVERIFY(Form2->isEnabled());
    // After the cancel the progress dialog is gone from the main window, not just hidden.
    QVERIFY(!Form2->findChild<QProgressDialog *>());
}

QTEST_MAIN(AddSkinTest)
#include "tst_addskin.moc"
