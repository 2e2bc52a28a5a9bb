// Checking a skin package: the report window's text for small packages that each show one
// thing the check must find, and the verdict it ends with.

#include "engine/PackageCheck.h"
#include "settings/SettingsKey.h"
#include "tests/support/SkinsFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

using namespace skinsFixture;
using Box = ScriptedDialogs::Box;

namespace {

// These three are the verdict lines a report ends with; report() compares the last line against
// one of them, and the Remarks and WillNot forms go on with the reasons the check gives.
const QString Ready = QStringLiteral("Итог: готов к установке.");
const QString Remarks = QStringLiteral("Итог: установится, но есть замечания — ");
const QString WillNot = QStringLiteral("Итог: не установится — ");

// The nine preview pictures. writePackage gives each of them a readable 160 × 17 bitmap when its
// entry has no value, and the complete package starts from this list.
const QStringList NinePictures{
    QStringLiteral("clbg.bmp"),     QStringLiteral("msgbg.bmp"),    QStringLiteral("splash.bmp"),
    QStringLiteral("fademsgt.bmp"), QStringLiteral("fademsg.bmp"),  QStringLiteral("fadehlpt.bmp"),
    QStringLiteral("fadehlp.bmp"),  QStringLiteral("fadesrvt.bmp"), QStringLiteral("fadesrv.bmp")};

// Draws a solid-colour RGB32 image of the given size and encodes it as BMP into a byte array in
// memory, so a package picture is a real bitmap of a known size without any file beyond the one
// written.
QByteArray bitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so what image.save produces is what the function
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Writes the package's entries, each "name" (a bitmap of a fitting size for the nine
// pictures, a few bytes otherwise), "name=text", "name=WxH" (a bitmap) or "name/" (a folder);
// "=text" makes the package itself a plain file.
void writePackage(const QString &folder, const QStringList &entries)
{
    // The checks run in this order: "=text" first, so the leading '=' is never read as an empty
    // name; then a trailing '/'; every other entry becomes a file.
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1Char('='))) {
            // The package path itself becomes a file holding the text. For example, "=not a
            // folder" turns Plain.VX into a plain file, so the check finds a file where it looks
            // for a folder.
            writeFile(folder, entry.mid(1).toUtf8());
            continue;
        }
        if (entry.endsWith(QLatin1Char('/'))) {
            // mkpath also creates any missing parent levels, so a nested folder such as
            // "Extra/Deep/" needs no separate entry for "Extra/".
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + entry));
            continue;
        }
        // section splits at the first '=' only. The name is what comes before it and the value is
        // everything after, so a value may itself contain '='. An entry with no '=' gets an empty
        // value.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString value = entry.section(QLatin1Char('='), 1);
        // A value of exactly digits, 'x', digits asks for a bitmap of that size;
        // "fadesrv.bmp=100x100" gives a 100 × 100 BMP.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(value);
        // By default the file holds the value's UTF-8 text. "desc.txt=hello" gives 5 bytes, the
        // size the complete-package row expects in the report.
        QByteArray bytes = value.toUtf8();
        if (size.hasMatch())
            bytes = bitmap(size.captured(1).toInt(), size.captured(2).toInt());
        else if (!entry.contains(QLatin1Char('=')))
            bytes = NinePictures.contains(name) ? bitmap(160, 17) : QByteArray("data");
        writeFile(folder + QLatin1Char('/') + name, bytes);
    }
}

} // namespace

// Each test works on a fresh copy of the demo QIP root and reads the single report box that the
// check opens.
class PackageCheckTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();

    void report_data();
    void report();
    void fillingAreasMeasuredAsWhenOpened_data();
    void fillingAreasMeasuredAsWhenOpened();
    void reachedFromTheListMenu();
    void windowlessTableIsWhatTheWindowMeasures_data();
    void windowlessTableIsWhatTheWindowMeasures();

private:
    QString check(const QString &skin);

    QString m_root;
};

// WindowSuite::init runs first. Then the labelled text table is written and a new demo copy is
// made, and every test uses that copy as its root.
void PackageCheckTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_root = m_env->copyDemoQip();
}

// The report for `skin`, checked through the window; it must be the one box shown.
QString PackageCheckTest::check(const QString &skin)
{
    // The check takes the package name from the combo box's edit text, so setting the text is
    // enough; nothing is picked from the list.
    Form2->ComboBox1->setEditText(skin);
    // Clearing first means only the boxes this check opens are counted.
    m_env->dialogs().clear();
    Form2->CheckSkinPackage();
    const QList<Box> boxes = m_env->dialogs().boxes();
    // Without exactly one report box, the failure is recorded and an empty text is returned, so no
    // box that is not there gets read.
    if (boxes.size() != 1 || boxes.first().kind != Box::Report) {
        QTest::qFail("expected one report window", __FILE__, __LINE__);
        return {};
    }
    // QCOMPARE returns from the function it sits in. Inside the lambda, a wrong title records a
    // failure but check still returns the report, and its bare return fits the lambda rather than
    // a function that returns a QString.
    [&] { QCOMPARE(boxes.first().title, QStringLiteral("Проверка скина")); }();
    return boxes.first().text;
}

void PackageCheckTest::report_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QStringList>("entries"); // written into the package folder (see writePackage)
    // A plain entry must equal a whole line, indentation included; a "…" entry is searched for
    // anywhere in the text.
    QTest::addColumn<QStringList>("lines"); // lines the report holds; "…text": a text it holds
    QTest::addColumn<QStringList>("absent"); // texts it must not hold
    QTest::addColumn<QString>("verdict"); // its last line

    // Nine pictures plus desc.txt and skin.ini make eleven top-level files, the "11" that the
    // copied-files line below expects.
    QStringList complete = NinePictures;
    complete << QStringLiteral("desc.txt=hello") << QStringLiteral("skin.ini=[skin]");
    // One picture is listed together with every area it fills, and each area line gives that
    // area's own size and the result for it. The absent texts make sure no section for nested
    // folders, letter case or missing pictures appears.
    QTest::newRow("complete package")
        << "Full.VX" << complete
        << QStringList{QStringLiteral("desc.txt: есть, читается, 5 байт."),
                       QStringLiteral("  fademsgt.bmp — есть, картинка 160 × 17:"),
                       QStringLiteral("      заголовок уведомления о сообщении (160 × 17): размер совпадает"),
                       QStringLiteral("      окно заставки (236 × 49): растягивается по размеру области"),
                       QStringLiteral("  clbg.bmp"),
                       QStringLiteral("Заменяют основные изображения программы с тем же именем:"),
                       QStringLiteral("…Будет скопировано файлов: 11, общий размер ")}
        << QStringList{QStringLiteral("Не будут скопированы"), QStringLiteral("регистром"),
                       QStringLiteral("нет в пакете")}
        << Ready;
    // clbg.bmp is the only one of the nine pictures present, so 8 are missing, the count the
    // verdict states. Because clbg.bmp is there, no "not present" line may name it.
    QTest::newRow("no desc.txt, one picture only")
        << "Bare.VX" << QStringList{QStringLiteral("clbg.bmp"), QStringLiteral("skin.ini=x")}
        << QStringList{QStringLiteral("desc.txt: нет; при выборе скина вместо описания будет сообщение об ошибке."),
                       QStringLiteral("  fadesrv.bmp — нет в пакете: предпросмотр покажет ошибку, а при установке "
                                      "останется основное изображение.")}
        << QStringList{QStringLiteral("  clbg.bmp — нет")}
        << Remarks + QStringLiteral("нет desc.txt; картинок предпросмотра нет или они не читаются: 8.");
    // msgbg.bmp appears twice in the entries. The text entry comes after the bitmap one, and the
    // row expects exactly one picture the preview cannot show.
    QTest::newRow("a picture that is no bitmap")
        << "Text.VX"
        << (QStringList(NinePictures) << QStringLiteral("desc.txt=d") << QStringLiteral("msgbg.bmp=just text"))
        << QStringList{QStringLiteral("…  msgbg.bmp — есть, но предпросмотр не может её показать: "),
                       QStringLiteral("…: это не картинка BMP или она повреждена")}
        << QStringList{QStringLiteral("  msgbg.bmp — есть, картинка"), QStringLiteral("valid")}
        << Remarks + QStringLiteral("картинок предпросмотра нет или они не читаются: 1.");
    // A description of 2 × 1024 × 1024 = 2 097 152 'x' characters. The report gives it as 2,0 MB
    // and says only the first 1 MB is shown. The verdict stays Ready, so a long description adds
    // no remark.
    QTest::newRow("a description of 2 MiB")
        << "Long.VX" << (QStringList(NinePictures) << QStringLiteral("desc.txt=") + QString(2 * 1024 * 1024, u'x'))
        << QStringList{QStringLiteral("…(2,0 МБ); при выборе скина будет показан только первый 1 МБ.")}
        << QStringList{QStringLiteral("не читается")} << Ready;
    // fadehlpt.bmp at 200 × 10 is wider and lower than its 160 × 17 area, so one line names both
    // cropping and an uncovered part. fademsg.bmp at 160 × 130 matches its area, while fadesrv.bmp
    // at 100 × 100 is smaller than its 160 × 130 area. The verdict is still Ready.
    QTest::newRow("sizes against fixed controls")
        << "Sizes.VX"
        << (QStringList(NinePictures) << QStringLiteral("desc.txt=d") << QStringLiteral("fadehlpt.bmp=200x10")
                                      << QStringLiteral("fadesrv.bmp=100x100") << QStringLiteral("fademsg.bmp=160x130"))
        << QStringList{QStringLiteral("      заголовок уведомления-подсказки (160 × 17): больше области, края "
                                      "обрезаются и меньше области, часть её остаётся незакрытой"),
                       QStringLiteral(
                           "      служебное уведомление (160 × 130): меньше области, часть её остаётся незакрытой"),
                       QStringLiteral("      уведомление о сообщении (160 × 130): размер совпадает")}
        << QStringList() << Ready;
    // Files in sub-folders are left out of the count: the nine pictures plus desc.txt give 10. The
    // expected list has folders ending in '/' and is in name order, with "Extra/Deep/" before
    // "Extra/a.txt".
    QTest::newRow("sub-folders are not copied")
        << "Nested.VX"
        << (QStringList(NinePictures) << QStringLiteral("desc.txt=d") << QStringLiteral("Extra/a.txt=a")
                                      << QStringLiteral("Extra/Deep/b.txt=b") << QStringLiteral("Empty/"))
        << QStringList{QStringLiteral("Не будут скопированы при установке (вложенные папки и их содержимое):"),
                       QStringLiteral("  Empty/"),
                       QStringLiteral("  Extra/"),
                       QStringLiteral("  Extra/Deep/"),
                       QStringLiteral("  Extra/Deep/b.txt"),
                       QStringLiteral("  Extra/a.txt"),
                       QStringLiteral("…Будет скопировано файлов: 10, общий размер ")}
        << QStringList() << Remarks + QStringLiteral("вложенные папки не копируются.");
    // The two names differ only in letter case, so on a case-sensitive file system they are two
    // separate files, and both end up in one file at installation.
    QTest::newRow("names differing in letter case only")
        << "Twins.VX"
        << (QStringList(NinePictures) << QStringLiteral("desc.txt=d") << QStringLiteral("Readme.TXT=1")
                                      << QStringLiteral("readme.txt=2"))
        << QStringList{QStringLiteral("Имена, отличающиеся только регистром букв (при установке попадут в один файл):")}
        << QStringList() << Remarks + QStringLiteral("имена, отличающиеся только регистром.");
    // No entries, so report() writes nothing and the folder never exists. Since "desc.txt" must be
    // absent, the check stops before it looks at any contents.
    QTest::newRow("no such package") << "Missing.VX" << QStringList()
                                     << QStringList{QStringLiteral("…/Missing.VX — не найдена.")}
                                     << QStringList{QStringLiteral("desc.txt")}
                                     << WillNot + QStringLiteral("папка скина не найдена.");
    QTest::newRow("a plain file named like a package")
        << "Plain.VX" << QStringList{QStringLiteral("=not a folder")}
        << QStringList{QStringLiteral("…/Plain.VX — это файл, а не папка.")} << QStringList{QStringLiteral("desc.txt")}
        << WillNot + QStringLiteral("на месте папки скина лежит файл.");
    // "Inner/clbg.bmp" is not one of the nine names, so it gets the four bytes "data" inside a
    // sub-folder. The top level has no files: 0 files, 0 bytes.
    QTest::newRow("only sub-folders")
        << "Hollow.VX" << QStringList{QStringLiteral("Inner/clbg.bmp")}
        << QStringList{QStringLiteral("Будет скопировано файлов: 0, общий размер 0 байт.")} << QStringList()
        << WillNot + QStringLiteral("в папке скина нет файлов, которые можно установить.");
    // ".." is refused as a name before any folder is looked up, so no line about the package
    // folder or desc.txt appears.
    QTest::newRow("a name leading outside the staging folder")
        << ".." << QStringList()
        << QStringList{QStringLiteral("Имя скина '..' не подходит: в имени папки скина не может быть знаков \\ и /, "
                                      "и оно не может состоять из одних точек.")}
        << QStringList{QStringLiteral("Папка скина"), QStringLiteral("desc.txt")}
        << WillNot + QStringLiteral("имя не называет папку скина.");
}

void PackageCheckTest::report()
{
    QFETCH(QString, skin);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    QFETCH(QString, verdict);
    // Rows with no entries leave the package absent, which the missing-package and ".." rows need.
    if (!entries.isEmpty())
        writePackage(packageOf(m_root, skin), entries);
    // The program starts before the root is set, because setRoot works through the running window.
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    // The staging folder's names are taken before the check so that the last comparison can show
    // the check changed nothing.
    const QStringList before = namesIn(stagingOf(m_root));

    const QString text = check(skin);

    // The first line is the heading with the skin name in «»; the last line is the verdict.
    const QStringList reportLines = text.split(QLatin1Char('\n'));
    QCOMPARE(reportLines.first(), QStringLiteral("Проверка скина «%1»").arg(skin));
    // A line starting with "…" is matched, without the ellipsis, anywhere in the text; any other
    // line must equal one whole report line.
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("…")) ? text.contains(line.mid(1)) : reportLines.contains(line),
                 qPrintable(QStringLiteral("missing «%1» in:\n%2").arg(line, text)));
    for (const QString &part : absent)
        QVERIFY2(!text.contains(part), qPrintable(QStringLiteral("unexpected «%1» in:\n%2").arg(part, text)));
    QCOMPARE(reportLines.last(), verdict);
    QCOMPARE(namesIn(stagingOf(m_root)), before); // the check changes nothing
}

// The check runs with the preview pages either already built or not built yet; in the second case
// it has to build them itself.
void PackageCheckTest::fillingAreasMeasuredAsWhenOpened_data()
{
    QTest::addColumn<PreviewPages>("pages");
    QTest::newRow("pages built after the splash") << PreviewPages::Built;
    QTest::newRow("pages not built yet") << PreviewPages::NotYetBuilt; // the check builds them
}

void PackageCheckTest::fillingAreasMeasuredAsWhenOpened()
{
    QFETCH(PreviewPages, pages);
    writePackage(packageOf(m_root, QStringLiteral("Full.VX")),
                 QStringList(NinePictures) << QStringLiteral("desc.txt=d"));
    startProgram(*m_env, pages);
    setRoot(*m_env, m_root);
    // The check runs at this window size, and the pages opened afterwards are measured at the same
    // size.
    Form2->resize(900, 700);

    const QString text = check(QStringLiteral("Full.VX"));

    // The preview pages were never opened; the sizes given are those they have once opened.
    Form2->openPage(Form2->TabSheet3);
    // The wait lasts until the image is shown; only then are its width and height the ones the
    // opened page gives it.
    QTRY_VERIFY(Form2->Image10->isVisible());
    Form2->openPage(Form2->TabSheet4);
    QTRY_VERIFY(Form2->Image15->isVisible());
    // Formats a size as "W × H", with the same multiplication sign the report uses.
    const auto size
        = [](const QWidget *image) { return QStringLiteral("%1 × %2").arg(image->width()).arg(image->height()); };
    // Each area line must carry the size its image widget has once its page is open; Image18 is
    // read after both pages have been opened.
    QVERIFY2(text.contains(QStringLiteral("фон списка контактов (") + size(Form2->Image10) + QLatin1Char(')')),
             qPrintable(size(Form2->Image10) + text));
    QVERIFY2(text.contains(QStringLiteral("фон истории сообщений (") + size(Form2->Image15) + QLatin1Char(')')),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("фон поля ввода (") + size(Form2->Image18) + QLatin1Char(')')),
             qPrintable(text));
}

void PackageCheckTest::reachedFromTheListMenu()
{
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    Form2->ComboBox1->setEditText(QStringLiteral("Aurora.VX"));
    QLineEdit *field = Form2->ComboBox1->lineEdit();
    // A context-menu event with the Mouse reason, sent straight to the line edit, opens the menu a
    // right click would open, with no real mouse input.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    // The wait lasts until the popup is the active one; only then is the menu read.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // The check action is found by its position, third from the end, and the text comparison makes
    // the test fail if the menu's order changes.
    QAction *checkAction = menu->actions().at(menu->actions().size() - 3);
    QCOMPARE(checkAction->text(), QStringLiteral("Проверить скин"));
    m_env->dialogs().clear();
    // Making the action active and pressing Return triggers it the way a keyboard user would.
    menu->setActiveAction(checkAction);
    QTest::keyClick(menu, Qt::Key_Return);

    // The wait lasts until the report box appears, since triggering from the menu is not assumed
    // to be immediate.
    QTRY_COMPARE(m_env->dialogs().boxes().size(), 1);
    const Box box = m_env->dialogs().boxes().first();
    QCOMPARE(box.kind, Box::Report);
    QVERIFY2(box.text.startsWith(QStringLiteral("Проверка скина «Aurora.VX»")), qPrintable(box.text));
    // The demo package keeps extras in a sub-folder: they are named as not copied.
    QVERIFY2(box.text.contains(QStringLiteral("  Extras/")), qPrintable(box.text));
}

void PackageCheckTest::windowlessTableIsWhatTheWindowMeasures_data()
{
    QTest::addColumn<QStringList>("fitting"); // settings values switched on before start
    QTest::newRow("natural sizes") << QStringList{};
    // Each row switches on one stretching setting before start, so the table is compared in each
    // fitting mode.
    QTest::newRow("contact list stretched") << QStringList{SettingsValue::PodgonGlav};
    QTest::newRow("chat window stretched") << QStringList{SettingsValue::PodgonMsg};
}

// The engine's table of the preview's areas, used without windows, gives the report the window
// gives at the size the main window opens with.
void PackageCheckTest::windowlessTableIsWhatTheWindowMeasures()
{
    QFETCH(QStringList, fitting);
    for (const QString &value : fitting)
        m_env->setSetting(value);
    writePackage(packageOf(m_root, QStringLiteral("Full.VX")),
                 QStringList(NinePictures) << QStringLiteral("desc.txt=d"));
    startProgram(*m_env);
    setRoot(*m_env, m_root);
    // The window must open at engine::StandardWindowSize, the size the windowless table uses;
    // otherwise the two reports could differ for another reason.
    QCOMPARE(Form2->size(), engine::StandardWindowSize);

    // The engine check is called directly with no window involved; its text is the report it would
    // show.
    const QString windowless = engine::checkSkinPackage(m_root, QStringLiteral("Full.VX")).text;
    // Both reports are compared as lists of lines, so a mismatch points to the line where they
    // first differ.
    QCOMPARE(check(QStringLiteral("Full.VX")).split(QLatin1Char('\n')), windowless.split(QLatin1Char('\n')));
}

QTEST_MAIN(PackageCheckTest)
#include "tst_packagecheck.moc"
