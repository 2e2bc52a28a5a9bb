// Adding a skin from an archive or a dropped folder through the main window: the catalogue's
// context menu, Ctrl+O, drops, the question before a package of the same name is replaced, the
// package chosen afterwards, and the refusal without a QIP root.

#include "tests/skins/ArchiveFixtures.h"
#include "tests/support/SkinsFixture.h"

#include "platform/SystemReason.h"
#include "settings/SettingsKey.h"
#include "tests/support/ReadOnlyMount.h"

#include <QMenu>
#include <QMimeData>
#include <QStringEncoder>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace skinsFixture;
using namespace archiveFixtures;
using Box = ScriptedDialogs::Box;

namespace {

// Marks every entry of a zip as packed by `method`, in its local and its central header.
void setZipMethod(const QString &path, quint16 method)
{
    QByteArray bytes = contentsOf(path);
    const std::pair<QByteArray, int> headers[] = {{QByteArray("PK\x03\x04"), 8}, {QByteArray("PK\x01\x02"), 10}};
    for (const auto &[signature, offset] : headers) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            qToLittleEndian(method, bytes.data() + at + offset);
    }
    writeFile(path, bytes);
}

const QString AddEntry = QStringLiteral("Добавить скин из архива…");
const QString NoRoot = QStringLiteral("Сначала укажите корневой каталог QIP'а кнопкой «Задать»: "
                                      "скины добавляются в его папку для установки.");

QString added(const QString &package, const QString &source)
{
    return QStringLiteral("Скин «") + package + QStringLiteral("» добавлен из «") + source
        + QStringLiteral("» в папку для установки и выбран в списке.");
}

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
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// The user presses Ctrl+O in the main window.
void pressCtrlO()
{
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2, Qt::Key_O, Qt::ControlModifier);
}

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

private:
    QString archive(const QString &name, const QList<Entry> &entries, const char *format = "zip");
    QString staging() const { return stagingOf(m_root); }

    QString m_root;
};

void AddSkinTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
    m_env->setSetting(SettingsValue::Dir, m_root);
}

QString AddSkinTest::archive(const QString &name, const QList<Entry> &entries, const char *format)
{
    const QString path = m_env->root() + u"/downloads/"_qs + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeArchive(path, {format, "none", nullptr, entries}))
        qFatal("cannot write %s", qPrintable(name));
    return path;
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
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(menu->objectName(), u"SkinListMenu"_qs);
    const QList<QAction *> actions = menu->actions();
    qsizetype separator = -1;
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions.at(i)->isSeparator())
            separator = i;
    QVERIFY2(separator >= 5, "the text field's own edit actions come first"); // undo, redo, cut, copy, paste, ...
    QStringList after;
    for (qsizetype i = separator + 1; i < actions.size(); ++i)
        after << actions.at(i)->text();
    QCOMPARE(after, (QStringList{AddEntry, u"Проверить скин"_qs, u"Отменить последнюю установку"_qs}));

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
    Form2->Button2->setEnabled(false);
    Form2->Button3->setEnabled(false);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, Box::File);
    for (const char *mask : {"*.zip", "*.rar", "*.7z", "*.tar", "*.tar.gz", "*.tgz", "*.tar.bz2", "*.tar.xz"})
        QVERIFY2(boxes.at(0).buttons.value(0).contains(QLatin1String(mask)), mask);
    QCOMPARE(boxes.at(1).kind, Box::Message);
    QCOMPARE(boxes.at(1).text, added(u"Frost.VX"_qs, u"frost.zip"_qs));

    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Frost.VX", "Lagoon.VX"}));
    QVERIFY(listOf(Form2->ComboBox1).contains(u"Frost.VX"_qs));
    QCOMPARE(Form2->ComboBox1->currentText(), u"Frost.VX"_qs);
    // Chosen as a pick from the list: stored, recorded, described, buttons enabled.
    QCOMPARE(m_env->setting(SettingsValue::SkinName), u"Frost.VX"_qs);
    QCOMPARE(memoLines(Form2->Memo2), (QStringList{u"Frost.VX"_qs, u"1"_qs}));
    QCOMPARE(Form2->Memo1->toPlainText(), u"Морозный скин\nвторая строка"_qs);
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());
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
    QVERIFY(!QFile::exists(skinsOf(m_root) + u"/evil.txt"_qs));
}

void AddSkinTest::sameName_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("packages");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("auroraDescription");
    const QStringList demo = {"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"};
    QTest::newRow("Заменить") << u"Заменить"_qs << demo << u"Aurora.VX"_qs << QByteArray("new");
    // The new package keeps its own spelling of the name.
    QTest::newRow("Сохранить оба") << u"Сохранить оба"_qs
                                   << QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX", "aurora (2).vx"}
                                   << u"aurora (2).vx"_qs << QByteArray();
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
    const QString path = archive(u"aurora.zip"_qs, {file("aurora.vx/desc.txt", "new")});
    startProgram(*m_env);
    const QString textBefore = Form2->ComboBox1->currentText();

    m_env->dialogs().answerFile(path);
    m_env->dialogs().answerQuestion(answer);
    pressCtrlO();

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
    QCOMPARE(contentsOf(auroraDesc), auroraDescription.isEmpty() ? before : auroraDescription);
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
        path = archive(u"Frost.7z"_qs, {file("desc.txt", "frost"), file("Extras/readme.txt", "extra")}, "7zip");
    }
    startProgram(*m_env);
    QWidget *on = target == u"memo" ? Form2->Memo1->viewport()
        : target == u"list"         ? static_cast<QWidget *>(Form2->ComboBox1->lineEdit())
                                    : static_cast<QWidget *>(Form2);
    dropFiles(on, {path});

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
    QTest::newRow("staging folder read-only") << u"read-only"_qs << u"Не удалось"_qs << EROFS;
}

// A failed addition says why in the user's language: the system's reasons and the archive
// reader's are worded in Russian, and nothing is added.
void AddSkinTest::failureSaysWhyInRussian()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, error);
    QString path = archive(u"wide.zip"_qs, {file("Wide/desc.txt", "wide"), file("Wide/clbg.bmp", "bmp")});
    if (kind == u"missing"_qs)
        path = QFileInfo(path).path() + u"/gone.zip"_qs;
    if (kind == u"deflate64"_qs)
        setZipMethod(path, 9);
    std::unique_ptr<ReadOnlyMount> readOnly;
    if (kind == u"read-only"_qs) {
        writeFile(staging() + u"/note.txt"_qs, "note");
        const QString outside = writeFile(m_env->root() + u"/note.txt"_qs, "note");
        readOnly = std::make_unique<ReadOnlyMount>(staging(), u"note.txt"_qs, outside);
        if (!readOnly->mounted())
            QSKIP("no right to mount a read-only folder here");
    }
    const QStringList before = namesIn(staging());
    startProgram(*m_env);
    m_env->dialogs().answerFile(path);
    pressCtrlO();

    const QStringList errors = m_env->dialogs().texts(Box::Exception);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));
    if (error != 0) {
        QVERIFY2(errors.first().contains(platform::systemReason(error)), qPrintable(errors.first()));
        QVERIFY2(!errors.first().contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(errors.first()));
    }
    QCOMPARE(namesIn(staging()), before);
}

void AddSkinTest::cancelledDialogAddsNothing()
{
    startProgram(*m_env);
    m_env->dialogs().answerFile(std::nullopt);
    pressCtrlO();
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
    writeFile(staging() + u"/.lumeno-staging-Ab12Cd/Frost/a.bmp"_qs, "half");
    startProgram(*m_env);
    QCOMPARE(namesIn(staging()), (QStringList{"Aurora.VX", "Broken.VX", "Ember.VX", "Lagoon.VX"}));
}

QTEST_MAIN(AddSkinTest)
#include "tst_addskin.moc"
