// The text table's INI reader and writer, against files written the Windows way.

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "tests/support/FileChecks.h"
#include "tests/support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A value no file holds, so a result equal to it shows the reader fell back to the default.
const QString Default = QStringLiteral("<default>");

// Blanks, quotes, letter case, comments, duplicates and all three kinds of line break.
QByteArray windowsStyleFile()
{
    // The text is encoded with encodeAnsi before writing; [Option] uses bare CR breaks and [Unix]
    // bare LF, while the lines above use CR LF.
    return platform::encodeAnsi(QStringLiteral("; Тексты подсказок\r\n"
                                               "[Help]\r\n"
                                               "0=Сначала укажите папку QIP\r\n"
                                               "1(choice)=  \"В кавычках\"  \r\n"
                                               "1(2)(choice)='Одинарные'\r\n"
                                               "1=Первый\r\n"
                                               "  Spaced Key\t=  inner  blanks stay \t\r\n"
                                               "empty=\r\n"
                                               "quotes only=\"\"\r\n"
                                               "unbalanced=\"abc\r\n"
                                               "mixed quotes=\"abc'\r\n"
                                               "inner=a\"b\"c\r\n"
                                               "no equals sign here\r\n"
                                               ";1(3)=commented out\r\n"
                                               "equals=a=b\r\n"
                                               "dup=first\r\n"
                                               "DUP=second\r\n"
                                               "\r\n"
                                               "[ERROR]\r\n"
                                               "0=Путь не задан\r\n"
                                               "[help]\r\n"
                                               "2=in a second Help section\r\n"
                                               "[Option]\r"
                                               "Dir QIP=C:\\Program Files\\QIP\r"
                                               "[Unix]\n"
                                               "k = v\n"));
}

} // namespace

// init gives every test a fresh temporary folder; path() builds names inside it and iniPath()
// names the file most tests read and write.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsWhatWindowsReads_data();
    void readsWhatWindowsReads();
    void cutsValuesAt2047Characters_data();
    void cutsValuesAt2047Characters();
    void anythingUnreadableGivesTheDefault_data();
    void anythingUnreadableGivesTheDefault();
    void anUnreadableFileGivesTheDefault();
    void findsAKeyAtTheEndOfAHugeFile();
    void seesEditsMadeBetweenReads();

    void writes_data();
    void writes();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void failedWriteNamesTheFile_data();
    void failedWriteNamesTheFile();
    void neverReplacesAFileItCannotRead();

private:
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    QString iniPath() const { return path(QStringLiteral("Lumeno.INI")); }
    // Replaced by init before each test, so files written by one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // 0x7777 sets every read, write and execute flag for owner, user, group and others, so code
    // run under OrdinaryUser can enter the folder and only the file's own permissions decide what
    // it may do.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
}

void TestIniFile::readsWhatWindowsReads_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Help"
                           << "0" << QStringLiteral("Сначала укажите папку QIP");
    // Section and key names match in any letter case, both when the caller's spelling differs and
    // when the file's does.
    QTest::newRow("section in another case") << "HELP"
                                             << "0" << QStringLiteral("Сначала укажите папку QIP");
    QTest::newRow("file's section in another case") << "Error"
                                                    << "0" << QStringLiteral("Путь не задан");
    QTest::newRow("blanks and double quotes") << "Help"
                                              << "1(choice)" << QStringLiteral("В кавычках");
    QTest::newRow("key in another case") << "Help"
                                         << "1(2)(CHOICE)" << QStringLiteral("Одинарные");
    // '1', '1(choice)' and '1(2)(choice)' are separate keys: the parentheses belong to the name
    // and are never stripped off.
    QTest::newRow("parentheses: 1 is its own key") << "Help"
                                                   << "1" << QStringLiteral("Первый");
    QTest::newRow("parentheses: 1(2) is no key") << "Help"
                                                 << "1(2)" << Default;
    // Blanks and tabs around the key and the value are trimmed, but blanks inside the value stay.
    QTest::newRow("blanks around the key") << "Help"
                                           << "spaced key"
                                           << "inner  blanks stay";
    QTest::newRow("empty value") << "Help"
                                 << "empty"
                                 << "";
    QTest::newRow("empty quotes") << "Help"
                                  << "quotes only"
                                  << "";
    // Quotes are stripped only as a matching pair enclosing the whole value; a lone quote, a
    // mismatched pair or inner quotes stay as written.
    QTest::newRow("one quote kept") << "Help"
                                    << "unbalanced"
                                    << "\"abc";
    QTest::newRow("different quotes kept") << "Help"
                                           << "mixed quotes"
                                           << "\"abc'";
    QTest::newRow("inner quotes kept") << "Help"
                                       << "inner"
                                       << "a\"b\"c";
    // A line with no '=' defines no key, even when the whole line equals the key asked for.
    QTest::newRow("line without '='") << "Help"
                                      << "no equals sign here" << Default;
    QTest::newRow("commented out") << "Help"
                                   << "1(3)" << Default;
    QTest::newRow("first '=' splits") << "Help"
                                      << "equals"
                                      << "a=b";
    // When a key repeats in a section, in any case, the first occurrence is read.
    QTest::newRow("first key wins") << "Help"
                                    << "dup"
                                    << "first";
    // The file has [Help] and later [help]; a key found only in the second is not returned, so
    // only the first section of a name is searched.
    QTest::newRow("only the first section counts") << "Help"
                                                   << "2" << Default;
    QTest::newRow("CR line breaks") << "option"
                                    << "dir qip"
                                    << "C:\\Program Files\\QIP";
    QTest::newRow("LF line breaks") << "Unix"
                                    << "k"
                                    << "v";
    QTest::newRow("missing section") << "Sounds"
                                     << "0" << Default;
    // Keys belong to their section: '1' exists under Help but not under ERROR.
    QTest::newRow("key of another section") << "Error"
                                            << "1" << Default;
}

void TestIniFile::readsWhatWindowsReads()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    writeFile(iniPath(), windowsStyleFile());
    QCOMPARE(platform::IniFile(iniPath()).readString(section, key, Default), value);
}

void TestIniFile::cutsValuesAt2047Characters_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");
    const QByteArray yo2047(2047, '\xb8');
    QTest::newRow("2047 kept") << "k=" + yo2047 << QString(2047, QChar(u'ё'));
    QTest::newRow("2048 cut") << "k=" + yo2047 + "!" << QString(2047, QChar(u'ё'));
    QTest::newRow("5000 cut") << "k=" + QByteArray(5000, 'x') << QString(2047, QLatin1Char('x'));
    // Here the raw value is 2049 bytes; cutting before stripping would keep the opening quote and
    // 2046 characters, so the expected 2047 shows the quotes go first.
    QTest::newRow("quotes stripped first") << "k=\"" + yo2047 + "\"" << QString(2047, QChar(u'ё'));
    QTest::newRow("blanks stripped first") << "k=   " + yo2047 + "   " << QString(2047, QChar(u'ё'));
}

void TestIniFile::cutsValuesAt2047Characters()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, value);
    writeFile(iniPath(), "[Help]\r\n" + line + "\r\n");
    // Each row writes the single line under [Help], so only the value's length and wrapping differ
    // between rows.
    QCOMPARE(platform::IniFile(iniPath()).readString(QStringLiteral("Help"), QStringLiteral("k"), Default), value);
}

void TestIniFile::anythingUnreadableGivesTheDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += char(i * 7919 % 256);
    QTest::newRow("no file") << "missing.INI" << QByteArray();
    QTest::newRow("empty file") << "Lumeno.INI" << QByteArray("");
    QTest::newRow("binary garbage") << "Lumeno.INI" << garbage;
    // An unclosed bracket opens no section, and a key before any section belongs to none, so
    // neither row yields the key.
    QTest::newRow("section never closed") << "Lumeno.INI" << QByteArray("[Help\r\n0=x\r\n");
    QTest::newRow("key before any section") << "Lumeno.INI" << QByteArray("0=x\r\n[Help]\r\n");
    // A folder at the path reads like a missing file: the default comes back, not an error.
    QTest::newRow("a folder") << "folder" << QByteArray();
}

void TestIniFile::anythingUnreadableGivesTheDefault()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // The folder is made for every row, but only the 'a folder' row names it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // Rows naming another file leave the INI unwritten, so 'no file' reads a path that does not
    // exist.
    if (name == QStringLiteral("Lumeno.INI"))
        writeFile(iniPath(), bytes);
    QCOMPARE(platform::IniFile(path(name)).readString(QStringLiteral("Help"), QStringLiteral("0"), Default), Default);
}

void TestIniFile::anUnreadableFileGivesTheDefault()
{
    writeFile(iniPath(), "[Help]\r\n0=secret\r\n");
    // Only the owner may write and nobody may read, so the read must fail quietly and give the
    // default instead of throwing.
    QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::WriteOwner));
    QString value;
    {
        // The read is made while the OrdinaryUser object lives and only after ok() holds; the
        // block closes before the comparison.
        OrdinaryUser user;
        QVERIFY(user.ok());
        value = platform::IniFile(iniPath()).readString(QStringLiteral("Help"), QStringLiteral("0"), Default);
    }
    QCOMPARE(value, Default);
}

void TestIniFile::findsAKeyAtTheEndOfAHugeFile()
{
    // About 100 MB of lines that look like keys, then the section asked for.
    QByteArray bytes;
    bytes.reserve(100 * 1000 * 1000 + 100);
    // Each filler is 9 + 2 + 86 + 2 = 99 bytes with a [Help2] header and a key 0, so a reader
    // matching by prefix would return the x's instead of "found".
    const QByteArray filler = "[Help2]\r\n0=" + QByteArray(86, 'x') + "\r\n";
    // 100,000,000 / 99 rounds up to 1,010,102 fillers, giving 100,000,098 bytes, within the space
    // reserved above.
    while (bytes.size() < 100 * 1000 * 1000)
        bytes += filler;
    // The wanted section comes last and in lower case, so the whole file must be scanned.
    bytes += "[help]\r\n0=found\r\n";
    writeFile(iniPath(), bytes);
    // Freed before the read, so the test does not keep its own 100 MB copy while the reader works.
    bytes.clear();
    QCOMPARE(platform::IniFile(iniPath()).readString(QStringLiteral("Help"), QStringLiteral("0"), Default),
             QStringLiteral("found"));
}

void TestIniFile::seesEditsMadeBetweenReads()
{
    // One IniFile object reads twice, and the second read must see the file written in between, so
    // no contents are kept from the first read.
    const platform::IniFile ini(iniPath());
    // The file does not exist yet, so the first read gives the default.
    QCOMPARE(ini.readString(QStringLiteral("Help"), QStringLiteral("2"), Default), Default);
    writeFile(iniPath(), "[Help]\r\n2=now there\r\n");
    QCOMPARE(ini.readString(QStringLiteral("Help"), QStringLiteral("2"), Default), QStringLiteral("now there"));
}

void TestIniFile::writes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const QString dirQip = QStringLiteral("Dir QIP");
    const QString root = QStringLiteral("C:\\Program Files\\QIP");
    // An empty 'before' leaves the file absent, so the writer must create it; new lines always end
    // in CR LF.
    QTest::newRow("new file") << QByteArray() << "Option" << dirQip << root
                              << QByteArray("[Option]\r\nDir QIP=C:\\Program Files\\QIP\r\n");
    // A value replaced in place keeps its line's own break, bare CR here, and every other line
    // byte for byte; the old quotes are not written back.
    QTest::newRow("value replaced, its line break and other lines kept")
        << QByteArray("; c\n[Help]\n0=a\r\n[Option]\rDir QIP=\"old\"\rX=1\n") << "Option" << dirQip << "D:\\QIP"
        << QByteArray("; c\n[Help]\n0=a\r\n[Option]\rDir QIP=D:\\QIP\rX=1\n");
    // The file's key spelling and leading blanks are kept, but the blanks around '=' and the old
    // value go, leaving key=value.
    QTest::newRow("the file's spelling of the key kept")
        << QByteArray("[option]\r\n  dir qip = old\r\n") << "Option" << dirQip << "new"
        << QByteArray("[option]\r\n  dir qip=new\r\n");
    QTest::newRow("only the first key replaced")
        << QByteArray("[Option]\r\nDir QIP=1\r\nDir QIP=2\r\n") << "Option" << dirQip << "3"
        << QByteArray("[Option]\r\nDir QIP=3\r\nDir QIP=2\r\n");
    // A new key goes right after the section's last non-blank line, so the blank lines stay
    // between it and the next section.
    QTest::newRow("key added after the section's last line, before blank lines")
        << QByteArray("[Option]\r\nX=1\r\n\r\n\r\n[Help]\r\n0=a\r\n") << "Option" << dirQip << "q"
        << QByteArray("[Option]\r\nX=1\r\nDir QIP=q\r\n\r\n\r\n[Help]\r\n0=a\r\n");
    // A last line without a break gets CR LF added before the new key.
    QTest::newRow("key added to a section that ends the file without a line break")
        << QByteArray("[Option]\nX=1") << "Option" << dirQip << "q" << QByteArray("[Option]\nX=1\r\nDir QIP=q\r\n");
    // When a section name repeats in any case, only the first is written to, just as only the
    // first is read.
    QTest::newRow("key added to the first of two sections")
        << QByteArray("[Option]\r\n[Help]\r\n[OPTION]\r\n") << "Option" << dirQip << "q"
        << QByteArray("[Option]\r\nDir QIP=q\r\n[Help]\r\n[OPTION]\r\n");
    QTest::newRow("section added at the end") << QByteArray("[Help]\r\n0=a\r\n") << "Option" << dirQip << "q"
                                              << QByteArray("[Help]\r\n0=a\r\n[Option]\r\nDir QIP=q\r\n");
    QTest::newRow("section added after a last line without a break")
        << QByteArray("[Help]\r\n0=a") << "Option" << dirQip << "q"
        << QByteArray("[Help]\r\n0=a\r\n[Option]\r\nDir QIP=q\r\n");
    QTest::newRow("commented-out key is not the key") << QByteArray("[Option]\r\n;Dir QIP=x\r\n") << "Option" << dirQip
                                                      << "q" << QByteArray("[Option]\r\n;Dir QIP=x\r\nDir QIP=q\r\n");
    QTest::newRow("windows-1251 and '?'")
        << QByteArray() << "Option" << dirQip << QStringLiteral("C:\\Программы\\QIP 中")
        << QByteArray("[Option]\r\nDir QIP=C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\QIP ?\r\n");
    QTest::newRow("empty value") << QByteArray("[Option]\r\nDir QIP=x\r\n") << "Option" << dirQip << ""
                                 << QByteArray("[Option]\r\nDir QIP=\r\n");
}

void TestIniFile::writes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        writeFile(iniPath(), before);
    platform::IniFile(iniPath()).writeString(section, key, value);
    QCOMPARE(contentsOf(iniPath()), after);
    // Only the INI file remains, hidden files included, so no other file is left beside it after
    // the write.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Lumeno.INI")});
}

void TestIniFile::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Dir QIP") << QStringLiteral("Dir QIP");
    QTest::newRow("1(2)(choice)") << QStringLiteral("1(2)(choice)");
    QTest::newRow("1(choice)") << QStringLiteral("1(choice)");
    QTest::newRow("1") << QStringLiteral("1");
}

// Each key of the Windows-style file is written, and every other key still reads as before.
void TestIniFile::writtenValueReadsBack()
{
    QFETCH(QString, key);
    writeFile(iniPath(), windowsStyleFile());
    const QStringList keys{QStringLiteral("Dir QIP"), QStringLiteral("1(2)(choice)"), QStringLiteral("1(choice)"),
                           QStringLiteral("1")};
    // Dir QIP lives in Option; every other key lives in Help.
    const QString section = key == keys.first() ? QStringLiteral("Option") : QStringLiteral("Help");
    platform::IniFile ini(iniPath());
    QStringList before;
    // Values are read before the write so each untouched key can be compared with its own earlier
    // value.
    for (const QString &other : keys)
        before << ini.readString(other == keys.first() ? QStringLiteral("Option") : QStringLiteral("Help"), other,
                                 Default);

    // The same IniFile object writes and then reads, so the write must reach the file before the
    // reads that follow.
    ini.writeString(section, key, QStringLiteral("новое"));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString otherSection = i == 0 ? QStringLiteral("Option") : QStringLiteral("Help");
        // The keys share the prefix '1', so writing one must change that key alone and leave the
        // other three as they were.
        const QString expected = keys.at(i) == key ? QStringLiteral("новое") : before.at(i);
        QCOMPARE(ini.readString(otherSection, keys.at(i), Default), expected);
    }
}

void TestIniFile::failedWriteNamesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder is a file") << QStringLiteral("plain/Lumeno.INI");
    QTest::newRow("folder missing") << QStringLiteral("missing/Lumeno.INI");
    QTest::newRow("a folder at the name") << QStringLiteral("folder");
}

void TestIniFile::failedWriteNamesTheFile()
{
    QFETCH(QString, name);
    // 'plain' is a regular file, so nothing can be created under it, and 'folder', which holds a
    // subfolder, cannot be replaced by a file.
    writeFile(path(QStringLiteral("plain")), "not a folder");
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder/inside")));
    // The name as the program gave it, never a temporary or mapped one.
    const QString fileName = m_dir->path() + QStringLiteral("//") + name;
    // The message must repeat the doubled slash as given, so the path is reported without being
    // normalised.
    QCOMPARE(errorOf([&] {
                 platform::IniFile(fileName).writeString(QStringLiteral("Option"), QStringLiteral("Dir QIP"),
                                                         QStringLiteral("x"));
             }),
             QStringLiteral("Unable to write to ") + fileName);
    // The failed write leaves the blocking file untouched.
    QCOMPARE(contentsOf(path(QStringLiteral("plain"))), QByteArray("not a folder"));
}

void TestIniFile::neverReplacesAFileItCannotRead()
{
    writeFile(iniPath(), "[Help]\r\n0=every text the program shows\r\n");
    // Owner and others may write but nobody may read; the writer has to read the file to keep its
    // other lines, so it must refuse rather than overwrite it with the new key alone.
    QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::WriteOwner | QFileDevice::WriteOther));
    QString error;
    {
        OrdinaryUser user;
        QVERIFY(user.ok());
        error = errorOf([&] {
            platform::IniFile(iniPath()).writeString(QStringLiteral("Option"), QStringLiteral("Dir QIP"),
                                                     QStringLiteral("x"));
        });
    }
    QCOMPARE(error, QStringLiteral("Unable to write to ") + iniPath());
    // Read permission is restored so the test can check the contents are unchanged.
    QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(contentsOf(iniPath()), QByteArray("[Help]\r\n0=every text the program shows\r\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
