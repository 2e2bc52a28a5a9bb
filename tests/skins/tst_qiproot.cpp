// Setting the QIP root with "Задать": the first set and every later change, through the
// window, with the folder dialog and the message boxes answered by the test.

#include "tests/support/SkinsFixture.h"

#include "platform/IniFile.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/WindowSuite.h"

#include <memory>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// The folder dialog's caption: the first is used when no root is stored yet, the second when one
// is being changed.
const QString FirstCaption = QStringLiteral("Укажите путь к корневому каталогу QIP'а");
const QString ChangeCaption = QStringLiteral("Укажите новый путь к корневому каталогу QIP'а");

// The full confirmation text after a first set. It is compared whole, so the "'. " and the "\n"
// that follows must match exactly.
QString firstSetMessage(const QString &root)
{
    return QStringLiteral("Путь к главному каталогу QIP'a установлен как '") + root
        + QStringLiteral("'. \nТеперь вы можете выбрать из выпадающего списка доступные для установки скины.");
}

QString changeMessage(const QString &root)
{
    return QStringLiteral("Путь к главному каталогу QIP'a изменен как '") + root + QLatin1Char('\'');
}

QString storedDirQip(const TestEnvironment &env)
{
    return platform::IniFile(env.textTableFile())
        .readString(QStringLiteral("Option"), QStringLiteral("Dir QIP"), QStringLiteral("<none>"));
}

// Kept in sorted order because the tests compare sorted(listed) against it.
QStringList demoPackages()
{
    return {QStringLiteral("Aurora.VX"), QStringLiteral("Broken.VX"), QStringLiteral("Ember.VX"),
            QStringLiteral("Lagoon.VX")};
}

// What the catalogue shows while the confirmation box is open.
struct SeenAtMessage
{
    // Every item in the combo box, and its current text, as they were when the box came up.
    QStringList list;
    QString text;
};

} // namespace

// Each test builds its own QIP layout and sets the root through the "Задать" button path, with
// scripted answers.
class QipRootTest : public WindowSuite
{
    Q_OBJECT

private slots:
    // The built-in pictures are loaded once for the whole run, before any test.
    void initTestCase() { loadBuiltInPictures(); }
    void init();

    void firstSet_data();
    void firstSet();
    void change_data();
    void change();
    void cancelChangesNothing_data();
    void cancelChangesNothing();

private:
    // Records the catalogue as the confirmation box finds it.
    void watchMessages(QList<SeenAtMessage> *seen);
};

void QipRootTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
}

// Only message boxes are recorded, so the folder dialog adds nothing. The lambda keeps the
// pointer, so the caller's list must stay alive for as long as boxes can be shown.
void QipRootTest::watchMessages(QList<SeenAtMessage> *seen)
{
    m_env->dialogs().setOnBox([seen](const Box &box) {
        if (box.kind != Box::Message)
            return;
        QStringList list;
        for (int i = 0; i < Form2->ComboBox1->count(); ++i)
            list << Form2->ComboBox1->itemText(i);
        seen->append({list, Form2->ComboBox1->currentText()});
    });
}

void QipRootTest::firstSet_data()
{
    QTest::addColumn<QString>("layout"); // demo, empty Skins, no Skins, unusable only
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("packages");
    QTest::addColumn<bool>("stagingMade");

    QTest::newRow("demo packages, sounds on") << "demo" << true << demoPackages() << true;
    QTest::newRow("demo packages, sounds off") << "demo" << false << demoPackages() << true;
    // When Skins exists, setting the root creates the staging folder; without Skins it is not
    // made.
    QTest::newRow("Skins without staging folder") << "empty Skins" << true << QStringList() << true;
    QTest::newRow("no Skins folder: staging not made") << "no Skins" << true << QStringList() << false;
    // The only package name holds a backslash, so it is not listed and the list stays empty.
    QTest::newRow("only a name that would leave the folder") << "unusable only" << true << QStringList() << true;
}

void QipRootTest::firstSet()
{
    QFETCH(QString, layout);
    QFETCH(bool, sound);
    QFETCH(QStringList, packages);
    QFETCH(bool, stagingMade);

    // Non-demo layouts use this path; only "demo" replaces it with a copy of the demo QIP.
    QString root = m_env->root() + QStringLiteral("/QIP");
    if (layout == QLatin1String("demo"))
        root = m_env->copyDemoQip();
    else if (layout != QLatin1String("no Skins"))
        QVERIFY(QDir().mkpath(skinsOf(root)));
    else
        QVERIFY(QDir().mkpath(root));
    if (layout == QLatin1String("unusable only"))
        writeFile(stagingOf(root) + QStringLiteral("/a\\b.VX/desc.txt"), "x");
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    // A SkinName left over from an earlier run; a first set must remove it.
    m_env->setSetting(SettingsValue::SkinName, QStringLiteral("Old.VX")); // left by another run
    startProgram(*m_env);

    // These field states are set before the root and checked afterwards: the edit text and Memo1
    // are meant to stay, while Memo2 is emptied.
    Form2->ComboBox1->setEditText(QStringLiteral("kept"));
    Form2->Memo1->setPlainText(QStringLiteral("description stays"));
    Form2->Memo2->setPlainText(QStringLiteral("Old.VX\n1"));
    // The button states are captured so the test can show that setting the root leaves them as
    // they were.
    const bool installEnabled = Form2->Button2->isEnabled();
    const bool previewEnabled = Form2->Button3->isEnabled();
    QList<SeenAtMessage> seen;
    watchMessages(&seen);

    // Answers the folder dialog with `root` and the confirmation box, so exactly two boxes follow.
    setRoot(*m_env, root);

    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, Box::Folder);
    QCOMPARE(boxes.at(0).text, FirstCaption);
    // For a first set the folder dialog starts at Program Files/QIP on the wine prefix's c: drive.
    QCOMPARE(boxes.at(0).startFolder, m_env->winePrefix() + QStringLiteral("/dosdevices/c:/Program Files/QIP"));
    QCOMPARE(boxes.at(1).kind, Box::Message);
    QCOMPARE(boxes.at(1).text, firstSetMessage(root));

    QCOMPARE(Form2->Edit1->text(), root);
    QCOMPARE(m_env->setting(SettingsValue::Dir), root);
    QVERIFY(!m_env->hasSetting(SettingsValue::SkinName));
    QCOMPARE(storedDirQip(*m_env), root);
    QCOMPARE(QFileInfo(stagingOf(root)).isDir(), stagingMade);

    QVERIFY(Form2->ComboBox1->isEnabled());
    QStringList listed;
    for (int i = 0; i < Form2->ComboBox1->count(); ++i)
        listed << Form2->ComboBox1->itemText(i);
    QCOMPARE(sorted(listed), packages);
    // With packages, the field shows the prompt; with none, it keeps "kept", the text typed
    // earlier.
    const QString prompt = packages.isEmpty() ? QStringLiteral("kept") : QStringLiteral("!Выбор тут!");
    QCOMPARE(Form2->ComboBox1->currentText(), prompt);
    // The list is rebuilt only once the box is closed; the text field is set before it.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).list, QStringList());
    QCOMPARE(seen.at(0).text, prompt);

    // After a first set the tip label reads "Help/1"; a change leaves "Help/1(3)".
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/1"));
    QCOMPARE(memoLines(Form2->Memo2), QStringList());
    QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("description stays"));
    QCOMPARE(Form2->Button2->isEnabled(), installEnabled);
    QCOMPARE(Form2->Button3->isEnabled(), previewEnabled);
    // A click followed by the yes cue, and only when Sound is switched on.
    const QStringList cues = sound ? QStringList{DataPath::Click, DataPath::Yes} : QStringList();
    QCOMPARE(m_env->sounds(), cues);
}

void QipRootTest::change_data()
{
    QTest::addColumn<QStringList>("newPackages");

    QTest::newRow("new root with packages") << QStringList{QStringLiteral("Other.VX"), QStringLiteral("Zima.VX")};
    QTest::newRow("new root without packages") << QStringList();
}

void QipRootTest::change()
{
    QFETCH(QStringList, newPackages);

    const QString oldRoot = m_env->copyDemoQip();
    // The new root's name has a space and non-ASCII letters, and it is used exactly as given.
    const QString newRoot = m_env->root() + QStringLiteral("/Другой QIP");
    QVERIFY(QDir().mkpath(skinsOf(newRoot)));
    for (const QString &package : newPackages)
        writeFile(packageOf(newRoot, package) + QStringLiteral("/desc.txt"), "new");
    m_env->setSetting(SettingsValue::Sound);
    startProgram(*m_env);
    setRoot(*m_env, oldRoot);
    pick(QStringLiteral("Aurora.VX"));
    QVERIFY(Form2->Button2->isEnabled());
    // Dialogs and sounds are cleared so only the change's boxes and cues are compared.
    m_env->dialogs().clear();
    m_env->clearSounds();
    QList<SeenAtMessage> seen;
    watchMessages(&seen);

    setRoot(*m_env, newRoot);

    // Two texts: the change caption from the folder dialog, then the confirmation.
    QCOMPARE(m_env->dialogs().texts(), (QStringList{ChangeCaption, changeMessage(newRoot)}));
    QCOMPARE(m_env->sounds(), (QStringList{DataPath::Click, DataPath::Yes}));
    QCOMPARE(Form2->Edit1->text(), newRoot);
    QCOMPARE(m_env->setting(SettingsValue::Dir), newRoot);
    QCOMPARE(storedDirQip(*m_env), newRoot);
    QVERIFY(!m_env->hasSetting(SettingsValue::SkinName));
    QVERIFY(QFileInfo(stagingOf(newRoot)).isDir());

    // While the box is open the list still holds the old root's packages.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(sorted(seen.at(0).list), demoPackages());
    QStringList listed;
    for (int i = 0; i < Form2->ComboBox1->count(); ++i)
        listed << Form2->ComboBox1->itemText(i);
    QCOMPARE(sorted(listed), newPackages);
    // With packages the field takes the forgotten SkinName (empty); without, it keeps the old name.
    QCOMPARE(Form2->ComboBox1->currentText(), newPackages.isEmpty() ? QStringLiteral("Aurora.VX") : QString());

    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/1(3)"));
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
    // Memo2 keeps what it showed before the change, whereas a first set empties it.
    QCOMPARE(memoLines(Form2->Memo2), (QStringList{QStringLiteral("Aurora.VX"), QStringLiteral("1")}));
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());
    // Setting the field from code is no choice: nothing was stored or loaded on the way.
    QCOMPARE(m_env->dialogs().texts(Box::Exception), QStringList());
}

void QipRootTest::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("rootStored");

    QTest::newRow("first set") << false;
    QTest::newRow("change") << true;
}

void QipRootTest::cancelChangesNothing()
{
    QFETCH(bool, rootStored);

    const QString root = m_env->copyDemoQip();
    // The staging folder is removed so the test can show that cancelling does not create it again.
    QVERIFY(QDir(stagingOf(root)).removeRecursively());
    m_env->setSetting(SettingsValue::Sound);
    m_env->setSetting(SettingsValue::SkinName, QStringLiteral("Aurora.VX"));
    if (rootStored)
        m_env->setSetting(SettingsValue::Dir, root);
    startProgram(*m_env);
    Form2->Edit1->setText(QStringLiteral("shown root"));
    Form2->ComboBox1->clear();
    Form2->ComboBox1->addItem(QStringLiteral("Listed.VX"));
    Form2->ComboBox1->setEditText(QStringLiteral("Aurora.VX"));
    Form2->Label21->setText(QStringLiteral("tip"));
    Form2->Memo1->setPlainText(QStringLiteral("description"));
    Form2->Memo2->setPlainText(QStringLiteral("Aurora.VX\n1"));
    const bool comboEnabled = Form2->ComboBox1->isEnabled();

    // With no folder as the answer, the dialog returns as cancelled.
    m_env->dialogs().answerFolder(std::nullopt);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);

    // Only the caption box appears; no confirmation follows a cancel.
    QCOMPARE(m_env->dialogs().texts(), QStringList{rootStored ? ChangeCaption : FirstCaption});
    QCOMPARE(m_env->sounds(), QStringList{DataPath::Click});
    // The tip label becomes a single space even when the dialog is cancelled.
    QCOMPARE(Form2->Label21->text(), QStringLiteral(" "));
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("shown root"));
    QCOMPARE(m_env->hasSetting(SettingsValue::Dir), rootStored);
    QCOMPARE(m_env->setting(SettingsValue::SkinName), QStringLiteral("Aurora.VX"));
    // Cancelling writes no "Dir QIP" in either row. In the "change" row the root was stored only
    // as a setting, so the text table still has none.
    QCOMPARE(storedDirQip(*m_env), QStringLiteral("<none>"));
    QVERIFY(!QFileInfo::exists(stagingOf(root)));
    QCOMPARE(Form2->ComboBox1->isEnabled(), comboEnabled);
    // The combo keeps its single hand-added item: the list is not rebuilt.
    QCOMPARE(Form2->ComboBox1->count(), 1);
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("Aurora.VX"));
    QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("description"));
    QCOMPARE(memoLines(Form2->Memo2), (QStringList{QStringLiteral("Aurora.VX"), QStringLiteral("1")}));
}

QTEST_MAIN(QipRootTest)
#include "tst_qiproot.moc"
