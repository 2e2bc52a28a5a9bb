// Choosing a skin in the catalogue, by the list or by typing: the stored choice, the
// current-skin record, the description and the tip, and what a failed or refused choice leaves.

#include "tests/support/SkinsFixture.h"

#include "platform/SystemReason.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/WindowSuite.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// Checks what happens when a skin is chosen in Form2's list or typed into it. init copies a demo
// QIP tree, and most tests then call startWithDemoRoot, which starts the program, sets that root
// and throws away what start-up produced. Each test picks or types a name and compares the
// dialogs, the sounds, the stored SkinName, Memo2's two-line record, Memo1's description and
// Label21's tip. The helpers above the class work out the expected memo contents from the raw
// desc.txt bytes, so no expected text is stored. MiB is the mebibyte that the huge-description
// rows are sized around.
constexpr int MiB = 1024 * 1024;

QString refusal(const QString &name)
{
    // The refusal box text, compared whole. The name goes in exactly as typed, so a row such as
    // "..\\..\\x.VX" appears with its backslashes, and any change to the program's wording has to
    // be made here as well.
    return QStringLiteral("Имя скина '") + name
        + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                         "и оно не может состоять из одних точек.\nВыберите скин из выпадающего списка.");
}

QStringList record(const QString &skin)
{
    // Memo2 is compared line by line with this list: the chosen name, then "1".
    return {skin, QStringLiteral("1")};
}

// Lines as a text list counts them: CR LF, CR and LF each end one; a break at the very end opens none.
int lineCount(const QByteArray &bytes)
{
    int lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A CR counts only when no LF follows it, so a CR LF pair counts once, at its LF. For
        // "a\r\nb\rc\n": the CR after a is skipped, the LF counts, the lone CR after b counts and
        // the final LF counts, giving 3.
        if (bytes.at(i) == '\n' || (bytes.at(i) == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n')))
            ++lines;
    }
    // An unterminated tail adds one line and an empty array gives 0. "a\nb" gives 1 break plus 1
    // for the tail, which is 2, while "a\n" stays at 1.
    return lines + (bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r') ? 0 : 1);
}

// The first line of Windows-1251 bytes as the description's first line shows it.
QString firstShownLine(const QByteArray &bytes)
{
    // The line is cut at the first CR or LF before decoding, so neither half of a CR LF pair gets
    // into it. Windows-1251 is one byte per character, so byte and character positions agree.
    qsizetype end = 0;
    while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
        ++end;
    const QString line = QStringDecoder("windows-1251").decode(bytes.left(end));
    // The 4096 cap matches the memo showing an over-long line in pieces of that size. For the 1
    // MiB line of x the first shown line is only the first piece.
    return line.left(4096);
}

// What the description shows: its lines (paragraphs and line separators alike), its first
// line and the length of its longest paragraph, which the memo lays out whole.
struct Shown
{
    qsizetype lines = 0;
    QString firstLine;
    qsizetype longestParagraph = 0;
};

Shown shownIn(const QTextDocument *document)
{
    Shown shown;
    // Only the first block up to its first U+2028 is taken, because a block can hold several lines
    // joined by line separators.
    shown.firstLine = document->firstBlock().text().section(QChar::LineSeparator, 0, 0);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        // Each block is a paragraph, and every U+2028 inside it starts one more line. A block with
        // two separators counts as 3.
        shown.lines += 1 + block.text().count(QChar::LineSeparator);
        // QTextBlock::length() includes the block's own separator, hence the -1.
        // hugeOrBinaryDescription requires the maximum to stay at or below 4096.
        shown.longestParagraph = std::max(shown.longestParagraph, qsizetype(block.length() - 1));
    }
    return shown;
}

} // namespace

// init runs before every test function and every data row, so each run gets m_root afresh. Rows
// that remove packages or add Big.VX, Odd.VX or trap files therefore affect only themselves.
class SelectionTest : public WindowSuite
{
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests, so the built-in pictures are loaded once for the
    // whole run.
    void initTestCase() { loadBuiltInPictures(); }
    void init();

    void pickPackage_data();
    void pickPackage();
    void pickWithoutDescription_data();
    void pickWithoutDescription();
    void pickSameEntryAgain();
    void typingRunsOncePerChange();
    void refusedNamesReadNothing_data();
    void refusedNamesReadNothing();
    void hugeOrBinaryDescription_data();
    void hugeOrBinaryDescription();
    void descriptionTooLargeIsCut_data();
    void descriptionTooLargeIsCut();
    void unreadableDescriptionSaysWhy_data();
    void unreadableDescriptionSaysWhy();
    void keyboardAndWheelAfterFilling_data();
    void keyboardAndWheelAfterFilling();

private:
    // The demo root set through "Задать"; what that showed and played is forgotten.
    void startWithDemoRoot(bool sound, bool help);

    // The demo QIP copy made in init. packageOf, stagingOf and the trap paths are built under it.
    QString m_root;
};

void SelectionTest::init()
{
    // The base setup runs first, and only then are the text table written and the demo tree copied
    // into the new environment.
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
}

void SelectionTest::startWithDemoRoot(bool sound, bool help)
{
    // The settings are written before startProgram so the program starts with them.
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    if (help)
        m_env->setSetting(SettingsValue::Help);
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    // This proves that setting the root raised no exception. The clearing that follows lets each
    // test count only its own boxes and sounds.
    QCOMPARE(m_env->dialogs().texts(Box::Exception), QStringList());
    m_env->dialogs().clear();
    m_env->clearSounds();
}

void SelectionTest::pickPackage_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("help");

    // Each row turns off one of the two settings, and the first row has both on.
    QTest::newRow("Aurora, sounds and tips on") << "Aurora.VX" << true << true;
    QTest::newRow("Lagoon, tips off") << "Lagoon.VX" << true << false;
    QTest::newRow("Ember, sounds off") << "Ember.VX" << false << true;
}

void SelectionTest::pickPackage()
{
    QFETCH(QString, skin);
    QFETCH(bool, sound);
    QFETCH(bool, help);
    startWithDemoRoot(sound, help);
    // The buttons are disabled and the tip is overwritten before picking. The checks can then show
    // that a successful pick enables both buttons and, only with Help on, replaces the tip with
    // "Help/2".
    Form2->Button2->setEnabled(false);
    Form2->Button3->setEnabled(false);
    Form2->Label21->setText(QStringLiteral("earlier tip"));

    pick(skin);

    QCOMPARE(m_env->dialogs().texts(), QStringList());
    // One deployment sound per selection, and only when Sound was set.
    QCOMPARE(m_env->sounds(), sound ? QStringList{QStringLiteral("Data\\Sound\\Deployment.wav")} : QStringList());
    QCOMPARE(Form2->ComboBox1->currentText(), skin);
    QCOMPARE(m_env->setting(SettingsValue::SkinName), skin);
    QCOMPARE(memoLines(Form2->Memo2), record(skin));
    const QString description = descriptionOf(packageOf(m_root, skin) + QStringLiteral("/desc.txt"));
    // Memo1 is compared with the text descriptionOf reads from the package's desc.txt. The "Скин"
    // check keeps the comparison from passing with both sides empty.
    QVERIFY(description.contains(QStringLiteral("Скин")));
    QCOMPARE(Form2->Memo1->toPlainText(), description);
    QCOMPARE(Form2->Label21->text(), help ? QStringLiteral("Help/2") : QStringLiteral("earlier tip"));
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());
}

void SelectionTest::pickWithoutDescription_data()
{
    QTest::addColumn<bool>("buttonsEnabled");

    QTest::newRow("buttons disabled stay disabled") << false;
    QTest::newRow("buttons enabled stay enabled") << true;
}

void SelectionTest::pickWithoutDescription()
{
    QFETCH(bool, buttonsEnabled);
    startWithDemoRoot(true, true);
    // A good pick first fills Memo1, so the test can see the failing pick empty it.
    pick(QStringLiteral("Aurora.VX"));
    QVERIFY(!Form2->Memo1->toPlainText().isEmpty());
    Form2->Button2->setEnabled(buttonsEnabled);
    Form2->Button3->setEnabled(buttonsEnabled);
    Form2->Label21->setText(QStringLiteral("earlier tip"));
    m_env->clearSounds();

    // Broken.VX's desc.txt cannot be loaded. The choice is still stored and recorded and the sound
    // still plays, but the memo is emptied, the tip stays and each button keeps the state the row
    // set.
    pick(QStringLiteral("Broken.VX"));

    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, Box::Exception);
    // Exactly one exception box, and it names the full desc.txt path it failed on.
    QVERIFY2(boxes.at(0).text.contains(packageOf(m_root, QStringLiteral("Broken.VX")) + QStringLiteral("/desc.txt")),
             qPrintable(boxes.at(0).text));
    QCOMPARE(m_env->sounds(), QStringList{QStringLiteral("Data\\Sound\\Deployment.wav")});
    QCOMPARE(m_env->setting(SettingsValue::SkinName), QStringLiteral("Broken.VX"));
    QCOMPARE(memoLines(Form2->Memo2), record(QStringLiteral("Broken.VX")));
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
    QCOMPARE(Form2->Label21->text(), QStringLiteral("earlier tip"));
    QCOMPARE(Form2->Button2->isEnabled(), buttonsEnabled);
    QCOMPARE(Form2->Button3->isEnabled(), buttonsEnabled);
}

void SelectionTest::pickSameEntryAgain()
{
    startWithDemoRoot(true, false);
    pick(QStringLiteral("Ember.VX"));
    // The user's edit must not survive a pick of the same entry.
    Form2->Memo1->setPlainText(QStringLiteral("edited by the user"));

    // Picking the entry that is already current still runs the whole selection: a second sound,
    // and Memo1 is reloaded from the file.
    pick(QStringLiteral("Ember.VX"));

    QCOMPARE(m_env->sounds(), QStringList(2, QStringLiteral("Data\\Sound\\Deployment.wav")));
    QCOMPARE(Form2->Memo1->toPlainText(),
             descriptionOf(packageOf(m_root, QStringLiteral("Ember.VX")) + QStringLiteral("/desc.txt")));
    QCOMPARE(m_env->dialogs().texts(), QStringList());
}

void SelectionTest::typingRunsOncePerChange()
{
    startWithDemoRoot(true, true);
    Form2->Button2->setEnabled(false);

    // Typed one character at a time from an empty field, so the selection runs nine times, once
    // for each character of "Lagoon.VX".
    type(QString(), QStringLiteral("Lagoon.VX"));

    // One run per keystroke: every partial name fails to load its description, the whole one loads.
    const QStringList partials = {"L", "La", "Lag", "Lago", "Lagoo", "Lagoon", "Lagoon.", "Lagoon.V"};
    // Nine sounds: eight partial names plus the whole one. Only the eight partials raise boxes, in
    // typing order, each naming its own missing desc.txt.
    QCOMPARE(m_env->sounds(), QStringList(9, QStringLiteral("Data\\Sound\\Deployment.wav")));
    const QList<Box> &boxes = m_env->dialogs().boxes();
    QCOMPARE(boxes.size(), partials.size());
    for (qsizetype i = 0; i < partials.size(); ++i) {
        QCOMPARE(boxes.at(i).kind, Box::Exception);
        QVERIFY2(boxes.at(i).text.contains(packageOf(m_root, partials.at(i)) + QStringLiteral("/desc.txt")),
                 qPrintable(boxes.at(i).text));
    }
    QCOMPARE(m_env->setting(SettingsValue::SkinName), QStringLiteral("Lagoon.VX"));
    QCOMPARE(memoLines(Form2->Memo2), record(QStringLiteral("Lagoon.VX")));
    QCOMPARE(Form2->Memo1->toPlainText(),
             descriptionOf(packageOf(m_root, QStringLiteral("Lagoon.VX")) + QStringLiteral("/desc.txt")));
    // Only the last, successful run matters for the end state: the stored name, the record, the
    // description, the tip and the re-enabled button.
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/2"));
    QVERIFY(Form2->Button2->isEnabled());
}

void SelectionTest::refusedNamesReadNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trap"); // where the name would lead, under the QIP root

    // Each trap is a readable desc.txt placed where joining the refused name onto the staging
    // folder would lead. From Skins/<staging>, ".." reaches Skins/desc.txt, and "..\\..\\x.VX",
    // read with backslashes as separators, climbs two levels to the root's x.VX.
    QTest::newRow("dots only") << ".."
                               << "Skins/desc.txt";
    QTest::newRow("three dots") << "..."
                                << "Skins/" + StagingName + "/.../desc.txt";
    QTest::newRow("slash") << "Aurora.VX/Extras"
                           << "Skins/" + StagingName + "/Aurora.VX/Extras/desc.txt";
    QTest::newRow("backslashes up") << "..\\..\\x.VX"
                                    << "x.VX/desc.txt";
}

void SelectionTest::refusedNamesReadNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, trap);
    // The trap holds "TRAP". If it had been read, Memo1 would not be empty.
    writeFile(m_root + QLatin1Char('/') + trap, "TRAP");
    startWithDemoRoot(true, true);
    Form2->Button2->setEnabled(false);
    Form2->Button3->setEnabled(false);
    Form2->Memo1->setPlainText(QStringLiteral("earlier description"));
    Form2->Label21->setText(QStringLiteral("earlier tip"));

    // All but the last character goes in first, then the last is typed. The single sound shows the
    // selection ran once, on the complete name.
    type(name.chopped(1), name.right(1));

    QCOMPARE(m_env->dialogs().boxes().size(), 1);
    // Only one box, a plain message rather than an exception, with the refusal text for the whole
    // name.
    QCOMPARE(m_env->dialogs().texts(Box::Message), QStringList{refusal(name)});
    QCOMPARE(m_env->sounds(), QStringList{QStringLiteral("Data\\Sound\\Deployment.wav")});
    // A refused name is still stored and recorded as typed. Only the reading of its description is
    // skipped.
    QCOMPARE(m_env->setting(SettingsValue::SkinName), name);
    QCOMPARE(memoLines(Form2->Memo2), record(name));
    // The memo is cleared, but the tip and the disabled buttons are left as they were before the
    // refusal.
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
    QCOMPARE(Form2->Label21->text(), QStringLiteral("earlier tip"));
    QVERIFY(!Form2->Button2->isEnabled());
    QVERIFY(!Form2->Button3->isEnabled());
}

void SelectionTest::hugeOrBinaryDescription_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines"); // lines the description shows

    // Up to a mebibyte is shown whole.
    const QByteArray line
        = QStringEncoder("windows-1251").encode(QStringLiteral("Строка описания скина, длинная и однообразная.\r\n"));
    // As many whole lines as fit in a mebibyte.
    QByteArray text = line.repeated(MiB / line.size());
    // The x padding brings the size to exactly MiB: MiB - size - 2 x's plus the 2 bytes of CR LF.
    text += QByteArray(MiB - text.size() - 2, 'x') + "\r\n";
    // The expected count is computed from the bytes by the same rules the memo follows.
    QTest::newRow("1 MiB of text") << text << lineCount(text);

    QByteArray binary(MiB, Qt::Uninitialized);
    QRandomGenerator random(20261213);
    // Random 32-bit words fill the whole buffer, since MiB divides by 4. The fixed seed gives
    // every run the same bytes, including whatever CRs and LFs lineCount finds among them.
    random.fillRange(reinterpret_cast<quint32 *>(binary.data()), binary.size() / 4);
    QTest::newRow("1 MiB of binary bytes") << binary << lineCount(binary);

    // A line of a mebibyte is shown in pieces of 4096 characters rather than laid out whole.
    QTest::newRow("one line of 1 MiB") << QByteArray(MiB, 'x') << MiB / 4096;
}

void SelectionTest::hugeOrBinaryDescription()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    // The Big.VX package consists of this desc.txt alone.
    writeFile(packageOf(m_root, QStringLiteral("Big.VX")) + QStringLiteral("/desc.txt"), bytes);
    startWithDemoRoot(false, false);

    pick(QStringLiteral("Big.VX"));

    QCOMPARE(m_env->dialogs().texts(), QStringList());
    const Shown shown = shownIn(Form2->Memo1->document());
    // Only the line count, the first line and the 4096 cap are checked, not the whole text.
    QCOMPARE(shown.lines, qsizetype(lines));
    QCOMPARE(shown.firstLine, firstShownLine(bytes));
    QVERIFY2(shown.longestParagraph <= 4096, qPrintable(QString::number(shown.longestParagraph)));
    QVERIFY(Form2->Button2->isEnabled());
    // The window still paints and answers once the description is in.
    QVERIFY(!Form2->grab().isNull());
    // An ordinary package picked afterwards must replace the whole memo, not add to it.
    pick(QStringLiteral("Aurora.VX"));
    QCOMPARE(Form2->Memo1->toPlainText(),
             descriptionOf(packageOf(m_root, QStringLiteral("Aurora.VX")) + QStringLiteral("/desc.txt")));
}

void SelectionTest::descriptionTooLargeIsCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("size"); // the file's size as the closing line gives it

    const QByteArray line
        = QStringEncoder("windows-1251").encode(QStringLiteral("Строка описания скина, длинная и однообразная.\r\n"));
    QByteArray text = line.repeated(MiB / line.size());
    // Unlike the previous data, the padding leaves no room for the break, so text is MiB + 2
    // bytes. left(MiB + 1) keeps the final break's lone CR, so the file is one byte over and still
    // reads as "1 МБ".
    text += QByteArray(MiB - text.size(), 'x') + "\r\n";
    QTest::newRow("one byte over a mebibyte, the last line cut") << text.left(MiB + 1) << QStringLiteral("1 МБ");
    // floor(20 MiB / line size) + 1 whole lines come to just over 20 MiB.
    QTest::newRow("20 MiB of text lines") << line.repeated(20 * MiB / line.size() + 1) << QStringLiteral("20 МБ");
    // Each U+0416 encodes to one Windows-1251 byte, so the file is 16 MiB with no break at all.
    QTest::newRow("one line of 16 MiB of «Ж»")
        << QByteArray(QStringEncoder("windows-1251").encode(QString(16 * MiB, QChar(0x416))))
        << QStringLiteral("16 МБ");
    // "one line.\r" is 10 bytes, and MiB / 4 = 262144 repeats give 2621440 bytes. That is 2.5 MiB,
    // shown as "2,5 МБ" with a decimal comma.
    QTest::newRow("2.5 MiB of CR-ended lines")
        << QByteArray("one line.\r").repeated(MiB / 4) << QStringLiteral("2,5 МБ");
}

// A description far longer than a description ever is: the memo shows its start in whole lines,
// then one line saying the file was cut and how large it is, and holds no more than that.
void SelectionTest::descriptionTooLargeIsCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, size);
    writeFile(packageOf(m_root, QStringLiteral("Big.VX")) + QStringLiteral("/desc.txt"), bytes);
    startWithDemoRoot(false, true);

    pick(QStringLiteral("Big.VX"));

    // A cut description is not an error: no box, the choice is stored, the tip is shown and both
    // buttons are enabled.
    QCOMPARE(m_env->dialogs().texts(), QStringList());
    QCOMPARE(m_env->setting(SettingsValue::SkinName), QStringLiteral("Big.VX"));
    QCOMPARE(Form2->Label21->text(), QStringLiteral("Help/2"));
    QVERIFY(Form2->Button2->isEnabled());
    QVERIFY(Form2->Button3->isEnabled());

    QString shown = Form2->Memo1->document()->toRawText();
    // toRawText keeps paragraph breaks as U+2029 and line breaks as U+2028. Turning both into LF
    // lets the closing note be taken as the last LF-separated piece.
    shown.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString closing = shown.section(QLatin1Char('\n'), -1);
    QCOMPARE(closing, QStringLiteral("… (файл описания обрезан: показан первый 1 МБ из ") + size + QLatin1Char(')'));
    // Removes the closing note and the break before it, leaving only the part of the file that is
    // shown.
    shown.chop(closing.size() + 1);

    // The start of the file, line for line; the last line whole unless the file is one long line
    // (shown, as always, in pieces of 4096 characters).
    QString file = QStringDecoder("windows-1251").decode(bytes);
    // CR LF is replaced first, so a pair becomes one LF rather than two.
    file.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool oneLine = !file.contains(QLatin1Char('\n'));
    // In a one-line file the memo's breaks come only from the 4096-character pieces. Dropping them
    // must leave an unbroken prefix of the file.
    if (oneLine)
        shown.remove(QLatin1Char('\n'));
    // In a multi-line file the shown part must end at one of the file's own line breaks, so only
    // whole lines are shown.
    QVERIFY(file.startsWith(oneLine ? shown : shown + QLatin1Char('\n')));
    // Nearly the whole mebibyte (CR LF shows as one break), and no more.
    QVERIFY2(shown.size() <= MiB && shown.size() > MiB - MiB / 20, qPrintable(QString::number(shown.size())));
    // MiB / 20 is 52428, so the shown part must be longer than 996148 characters.
    QVERIFY(!Form2->grab().isNull());
}

void SelectionTest::unreadableDescriptionSaysWhy_data()
{
    QTest::addColumn<QString>("kind"); // what stands at desc.txt's name
    QTest::addColumn<QString>("reason");

    // For a folder the expected reason is the platform text systemReason gives for EISDIR. For a
    // FIFO it is the program's own fixed wording.
    QTest::newRow("a folder") << "folder" << platform::systemReason(EISDIR);
    QTest::newRow("a pipe") << "pipe" << QStringLiteral("это не обычный файл, а устройство или канал");
}

// The box names the file, as the program always did, and says why in the user's language.
void SelectionTest::unreadableDescriptionSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString description = packageOf(m_root, QStringLiteral("Odd.VX")) + QStringLiteral("/desc.txt");
    // For a folder, desc.txt itself is made as a directory. For a pipe only the parent is made,
    // and mkfifo then places a FIFO at desc.txt.
    QVERIFY(QDir().mkpath(kind == QLatin1String("folder") ? description : QFileInfo(description).path()));
    if (kind == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(description).constData(), 0600) == 0);
    startWithDemoRoot(false, false);

    pick(QStringLiteral("Odd.VX"));

    QCOMPARE(m_env->dialogs().texts(Box::Exception),
             QStringList{QStringLiteral("Cannot open file \"%1\". %2").arg(description, reason)});
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
}

void SelectionTest::keyboardAndWheelAfterFilling_data()
{
    QTest::addColumn<QString>("filledBy"); // "start-up" (stored root) or "Задать"
    QTest::addColumn<bool>("onePackage"); // the staging folder holds Lagoon.VX only
    QTest::addColumn<QString>("gesture"); // "Down", "Up", "wheel down", "wheel up"
    QTest::addColumn<int>("picked"); // the entry picked, -1 for none

    // With no current entry, Down moves to index 0 and Up has nowhere to go. The wheel rows check
    // that wheel down and wheel up behave as Down and Up.
    QTest::newRow("start-up, Down picks the first") << "start-up" << false << "Down" << 0;
    QTest::newRow("Задать, Down picks the first") << "Задать" << false << "Down" << 0;
    QTest::newRow("start-up, Up picks nothing") << "start-up" << false << "Up" << -1;
    QTest::newRow("start-up, wheel down picks the first") << "start-up" << false << "wheel down" << 0;
    QTest::newRow("one package, Down picks it") << "start-up" << true << "Down" << 0;
    QTest::newRow("one package after Задать, Down picks it") << "Задать" << true << "Down" << 0;
    QTest::newRow("one package, wheel down picks it") << "start-up" << true << "wheel down" << 0;
    QTest::newRow("one package, wheel up picks nothing") << "start-up" << true << "wheel up" << -1;
}

// A list just filled has no current entry, as the form library leaves it: the first step down,
// by key or wheel, picks the first entry and runs the selection, whatever the text field shows.
void SelectionTest::keyboardAndWheelAfterFilling()
{
    QFETCH(QString, filledBy);
    QFETCH(bool, onePackage);
    QFETCH(QString, gesture);
    QFETCH(int, picked);
    if (onePackage) {
        // Removing the other three leaves Lagoon.VX as the only entry.
        for (const char *other : {"Aurora.VX", "Broken.VX", "Ember.VX"})
            QVERIFY(QDir(packageOf(m_root, other)).removeRecursively());
    }
    if (filledBy == QLatin1String("start-up")) {
        m_env->setSetting(SettingsValue::Dir, m_root);
        // In the start-up rows Lagoon.VX is the stored choice, so the text field may already name
        // an entry while none is current.
        m_env->setSetting(SettingsValue::SkinName, QStringLiteral("Lagoon.VX"));
        startProgram(*m_env);
    } else {
        startProgram(*m_env);
        setRoot(*m_env, m_root);
        m_env->dialogs().clear();
    }
    QComboBox *box = Form2->ComboBox1;
    QCOMPARE(box->count(), onePackage ? 1 : 4);
    // Both ways of filling must leave no current entry, which is the state every gesture starts
    // from.
    QCOMPARE(box->currentIndex(), -1);
    const QString shownBefore = box->currentText();
    const QString storedBefore = m_env->setting(SettingsValue::SkinName);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    if (gesture.startsWith(QLatin1String("wheel"))) {
        const QPoint at = box->rect().center();
        // Negative angleDelta is one notch toward the user, which is scrolling down, and +120 is
        // one notch up.
        const int delta = gesture.endsWith(QLatin1String("down")) ? -120 : 120;
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    } else {
        QTest::keyClick(box, gesture == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
    }

    QCOMPARE(box->currentIndex(), picked);
    // With nothing picked the selection must not have run: the text and the stored choice are
    // unchanged and Memo2 is still empty.
    if (picked < 0) {
        QCOMPARE(box->currentText(), shownBefore);
        QCOMPARE(m_env->setting(SettingsValue::SkinName), storedBefore);
        QCOMPARE(memoLines(Form2->Memo2), QStringList());
        return;
    }
    const QString skin = box->itemText(picked);
    QCOMPARE(box->currentText(), skin);
    // The selection ran: stored, recorded and described.
    QCOMPARE(m_env->setting(SettingsValue::SkinName), skin);
    QCOMPARE(memoLines(Form2->Memo2), record(skin));
    // Broken.VX's description cannot be loaded, so an empty memo is expected for it. Its box is
    // not checked here.
    QCOMPARE(Form2->Memo1->toPlainText(),
             skin == QLatin1String("Broken.VX") ? QString()
                                                : descriptionOf(packageOf(m_root, skin) + QStringLiteral("/desc.txt")));
}

QTEST_MAIN(SelectionTest)
#include "tst_selection.moc"
