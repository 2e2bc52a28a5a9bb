// Text lists load Windows-1251 files split at CR LF, CR or LF, and save them with CR LF.

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SystemReason.h"
#include "platform/TextCodec.h"
#include "platform/TextList.h"
#include "tests/support/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

// Every case works in a fresh temporary folder made by init, and path() names files inside it;
// writeFile, contentsOf and errorOf come from the shared file checks.
class TestTextList : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void load_data();
    void load();
    void save_data();
    void save();
    void savedLinesLoadBackUnchanged();
    void loadErrorNamesTheFile_data();
    void loadErrorNamesTheFile();
    void saveErrorNamesTheFile_data();
    void saveErrorNamesTheFile();
    void windowsPathsReachTheNativeFile();
    void loadsAHugeFile();
    void loadsBinaryBytes();

private:
    // Joins with '/' on every platform, and the result is passed on unchanged, so the error
    // messages compared below contain exactly this text.
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTextList::init()
{
    // init runs before each test function and before each data row, so every row starts with a new
    // empty folder; replacing the pointer destroys the previous QTemporaryDir.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextList::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A single CR LF yields one empty line, not zero: a final break ends its line but does not
    // start another.
    QTest::newRow("one line break") << QByteArray("\r\n") << QStringList{QString()};
    QTest::newRow("closing break") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // A last line without a break is still returned, so this row and the one above load the same
    // lines.
    QTest::newRow("no closing break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    // LF followed by CR is not one break: the CR starts a second break, which leaves an empty line
    // between them.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // Only CR directly followed by LF counts as one break: the first CR ends "a", then CR LF ends
    // an empty line.
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    // The leading empty lines and the one in the middle are kept, while the final LF only closes
    // the fourth line, so there are four lines and the last is empty.
    QTest::newRow("blank lines kept") << QByteArray("\n\na\n\n") << QStringList{"", "", "a", ""};
    QTest::newRow("blanks kept") << QByteArray("  a \t\r\n") << QStringList{"  a \t"};
    QTest::newRow("russian") << QByteArray("\xd1\xea\xe8\xed \xab\xc0\xe2\xf0\xee\xf0\xe0\xbb\r\n")
                             << QStringList{QStringLiteral("Скин «Аврора»")};
    // Bytes are read as Windows-1251 even when they form valid UTF-8, so these two bytes become
    // two characters.
    QTest::newRow("utf-8 is not decoded") << QByteArray("\xd0\x90") << QStringList{QStringLiteral("Рђ")};
}

void TestTextList::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    writeFile(path(QStringLiteral("desc.txt")), bytes);
    QCOMPARE(platform::loadTextLines(path(QStringLiteral("desc.txt"))), lines);
}

void TestTextList::save_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // Saving no lines writes an empty file and one empty line writes a lone CR LF, the reverse of
    // the first two load rows.
    QTest::newRow("no lines") << QStringList() << QByteArray();
    QTest::newRow("one empty line") << QStringList{QString()} << QByteArray("\r\n");
    QTest::newRow("CR LF after every line") << QStringList{"Aurora", "", "x"} << QByteArray("Aurora\r\n\r\nx\r\n");
    QTest::newRow("russian") << QStringList{QStringLiteral("Скин")} << QByteArray("\xd1\xea\xe8\xed\r\n");
    // Each character outside the code page is written as a single '?' byte.
    QTest::newRow("unencodable") << QStringList{QStringLiteral("naïve 中")} << QByteArray("na?ve ?\r\n");
}

void TestTextList::save()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString file = path(QStringLiteral("current.cfg"));
    // The file first holds longer content, so comparing its exact bytes shows that saving replaces
    // the whole file instead of writing over its start.
    writeFile(file, "an older and longer file that is replaced whole\r\n");
    platform::saveTextLines(file, lines);
    QCOMPARE(contentsOf(file), bytes);
}

void TestTextList::savedLinesLoadBackUnchanged()
{
    // Content that save and load must round-trip: an empty line, leading and trailing spaces, and
    // characters that exist in the code page.
    const QStringList lines{QStringLiteral("Aurora"), QString(), QStringLiteral("  Ёлка №1 "), QStringLiteral("€")};
    const QString file = path(QStringLiteral("new.txt"));
    platform::saveTextLines(file, lines);
    QCOMPARE(platform::loadTextLines(file), lines);
}

void TestTextList::loadErrorNamesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << QStringLiteral("Aurora.VX/desc.txt") << ENOENT;
    QTest::newRow("a folder") << QStringLiteral("Aurora.VX") << EISDIR;
    QTest::newRow("below a file") << QStringLiteral("plain/desc.txt") << ENOTDIR;
}

void TestTextList::loadErrorNamesTheFile()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    // Every row builds the same tree, the folder Aurora.VX and the plain file "plain", so the
    // three names reach ENOENT, EISDIR and ENOTDIR in turn.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Aurora.VX")));
    writeFile(path(QStringLiteral("plain")), "x");
    const QString expected
        = QStringLiteral("Cannot open file \"%1\". %2").arg(path(name), platform::systemReason(error));
    QCOMPARE(errorOf([&] { platform::loadTextLines(path(name)); }), expected);
}

void TestTextList::saveErrorNamesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << QStringLiteral("Skins/current.cfg") << ENOENT;
    QTest::newRow("a folder") << QStringLiteral("Skins2") << EISDIR;
    QTest::newRow("below a file") << QStringLiteral("plain/current.cfg") << ENOTDIR;
}

void TestTextList::saveErrorNamesTheFile()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Skins2")));
    writeFile(path(QStringLiteral("plain")), "x");
    const QString expected
        = QStringLiteral("Cannot create file \"%1\". %2").arg(path(name), platform::systemReason(error));
    QCOMPARE(errorOf([&] { platform::saveTextLines(path(name), {QStringLiteral("Aurora")}); }), expected);
    // The failed save leaves the file that blocked the path alone: "plain" still holds its single
    // byte.
    QCOMPARE(contentsOf(path(QStringLiteral("plain"))), QByteArray("x"));
}

// The program names its files the Windows way: they are found through the Wine prefix, in any
// letter case, and an error names the native file.
void TestTextList::windowsPathsReachTheNativeFile()
{
    // Drive C of the fake Wine prefix is the dosdevices/c: folder inside it; files are made with
    // upper-case names so the lower-case lookups below must ignore letter case.
    const QString driveC = path(QStringLiteral("wine/dosdevices/c:"));
    QVERIFY(QDir().mkpath(driveC + QStringLiteral("/QIP/Skins/Aurora.VX")));
    writeFile(driveC + QStringLiteral("/QIP/Skins/Aurora.VX/DESC.TXT"), "Aurora\r\n");
    // The prefix override lasts until it is reset below, so the three calls in between all resolve
    // through the fake prefix.
    platform::setWinePrefixForTesting(path(QStringLiteral("wine")));

    const QStringList lines = platform::loadTextLines(QStringLiteral("C:\\QIP\\Skins\\aurora.vx\\desc.txt"));
    // Existing folders are matched in any case ("qip" reaches QIP), and the new file is created
    // under the name as written, current.cfg.
    platform::saveTextLines(QStringLiteral("c:\\qip\\Skins\\current.cfg"), {QStringLiteral("Aurora")});
    const QString error = errorOf([] { platform::loadTextLines(QStringLiteral("C:\\QIP\\missing.txt")); });
    // The override is reset before any comparison, because a failing QCOMPARE returns from the
    // function and would otherwise leave the prefix set for later tests.
    platform::setWinePrefixForTesting(QString());

    QCOMPARE(lines, QStringList{QStringLiteral("Aurora")});
    QCOMPARE(contentsOf(driveC + QStringLiteral("/QIP/Skins/current.cfg")), QByteArray("Aurora\r\n"));
    // The error names the native path below drive C, not the Windows path that was passed in.
    QCOMPARE(error,
             QStringLiteral("Cannot open file \"%1/QIP/missing.txt\". %2").arg(driveC, platform::systemReason(ENOENT)));
}

void TestTextList::loadsAHugeFile()
{
    // About 100 MB: a million lines of a hundred bytes.
    const int count = 1000000;
    QByteArray bytes;
    // Each line is 98 bytes plus CR LF, so count * 100 bytes are reserved up front; the first
    // seven bytes of the line are then overwritten with the zero-padded line number.
    bytes.reserve(count * 100);
    QByteArray line(98, '\xe6');
    for (int i = 0; i < count; ++i) {
        // For i = 42 this writes "0000042" over bytes 0 to 6, leaving the other 91 bytes as
        // filled.
        line.replace(0, 7, QByteArray::number(i).rightJustified(7, '0'));
        bytes += line;
        bytes += "\r\n";
    }
    const QString file = path(QStringLiteral("huge.txt"));
    writeFile(file, bytes);
    // Released before loading so the test does not hold the raw bytes and the loaded lines, each
    // about 100 MB, at the same time.
    bytes.clear();

    const QStringList lines = platform::loadTextLines(file);
    QCOMPARE(lines.size(), count);
    // The last line is number 999999 padded to seven digits, followed by its 91 filler bytes
    // decoded.
    QCOMPARE(lines.last(), QStringLiteral("0999999") + QString(91, QChar(u'ж')));
}

// Every byte value, with the line breaks among them: the text between the breaks comes back
// exactly, so joining the lines with LF gives the bytes with each CR turned into LF.
void TestTextList::loadsBinaryBytes()
{
    QByteArray bytes;
    // Each round starts one value later, so over the 1000 rounds every byte value, CR and LF
    // included, meets many different neighbours, giving CR LF, LF CR and lone breaks.
    for (int round = 0; round < 1000; ++round) {
        for (int i = 0; i < 256; ++i)
            bytes += char((i + round) % 256);
    }
    const QString file = path(QStringLiteral("garbage.bmp"));
    writeFile(file, bytes);

    const QStringList lines = platform::loadTextLines(file);
    QByteArray expected = bytes;
    // CR LF is replaced first so that it becomes a single LF, and any CR left counts as its own
    // break; a trailing break only closes the last line, so one final LF is dropped to match the
    // join.
    expected.replace("\r\n", "\n").replace('\r', '\n');
    if (expected.endsWith('\n'))
        expected.chop(1);
    // This holds only if every byte decodes to a character that encodes back to the same byte.
    QCOMPARE(platform::encodeAnsi(lines.join(QLatin1Char('\n'))), expected);
}

QTEST_GUILESS_MAIN(TestTextList)
#include "tst_textlist.moc"
