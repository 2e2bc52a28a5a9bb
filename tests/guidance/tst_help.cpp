// "Помощь" hands the help file to the desktop; the built help file is a compiled HTML help file
// that holds every page of the help, in the code page its pages declare.

#include "app/Forms.h"
#include "app/Unit2.h"
#include "platform/Desktop.h"
#include "platform/Sound.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <optional>

namespace {

// The directory of a compiled help file (an ITSF container): the names of the files it holds,
// where each lies and how long it is. Section 0 is stored as it is; section 1 is compressed.
class ChmDirectory
{
public:
    struct Entry
    {
        quint64 section = 0;
        quint64 offset = 0;
        quint64 length = 0;
    };

    explicit ChmDirectory(QByteArray file)
        : m_file(std::move(file))
    {
        m_error = read();
    }

    QString error() const { return m_error; }
    const QMap<QString, Entry> &entries() const { return m_entries; }

    // The bytes of a file stored without compression.
    QByteArray uncompressed(const QString &name) const
    {
        const Entry entry = m_entries.value(name);
        if (!m_entries.contains(name) || entry.section != 0 || !inFile(m_content + entry.offset, entry.length))
            return {};
        return m_file.mid(qsizetype(m_content + entry.offset), qsizetype(entry.length));
    }

private:
    // Tests the range without computing at + size, so huge offsets from a damaged header cannot
    // wrap around. With a 100-byte file, (96, 4) passes, while (98, 4) fails because 4 > 100 - 98.
    bool inFile(quint64 at, quint64 size) const
    {
        return at <= quint64(m_file.size()) && size <= quint64(m_file.size()) - at;
    }

    // Reads a little-endian number of type T at a byte offset. Returns nullopt instead of reading
    // past the end of the file.
    template <typename T> std::optional<T> number(quint64 at) const
    {
        if (!inFile(at, sizeof(T)))
            return std::nullopt;
        return qFromLittleEndian<T>(m_file.constData() + at);
    }

    // Walks the header, then the ITSP directory header, then the chain of PMGL listing chunks,
    // filling m_entries. Returns an empty string on success, or the first problem found; entries
    // from chunks read before a failure stay in the map.
    QString read()
    {
        if (!m_file.startsWith("ITSF"))
            return QStringLiteral("no ITSF signature");
        const auto version = number<quint32>(4);
        const auto directory = number<quint64>(0x48);
        const auto content = number<quint64>(0x58);
        // Comparing the optional with 3u is false when the read failed, so a file too short for
        // the version also lands here.
        if (version != 3u || !directory || !content)
            return QStringLiteral("not an ITSF version 3 header");
        // Offsets of section 0 entries are relative to this content start; uncompressed() adds the
        // two together.
        m_content = *content;
        if (m_file.mid(qsizetype(*directory), 4) != "ITSP")
            return QStringLiteral("no ITSP directory header");
        const auto headerLength = number<quint32>(*directory + 8);
        const auto chunkSize = number<quint32>(*directory + 16);
        const auto firstListing = number<quint32>(*directory + 32);
        // The 20-byte minimum lets readListing subtract 20 from the chunk size without wrapping,
        // and makes the next-chunk number at offset 16 lie inside the chunk.
        if (!headerLength || !chunkSize || !firstListing || *chunkSize < 20)
            return QStringLiteral("truncated ITSP directory header");

        // Listing chunks follow the ITSP header and are numbered from zero. Chunk 3 with 4096-byte
        // chunks starts 12288 bytes past the header's end.
        const quint64 chunks = *directory + *headerLength;
        quint32 chunk = *firstListing;
        // 0xFFFFFFFF ends the chain. The visit counter stops a chain that points back into itself.
        for (int visited = 0; chunk != 0xFFFFFFFFu; ++visited) {
            if (visited > 10000)
                return QStringLiteral("the listing chunks form a loop");
            const quint64 at = chunks + quint64(chunk) * *chunkSize;
            if (!inFile(at, *chunkSize) || m_file.mid(qsizetype(at), 4) != "PMGL")
                return QStringLiteral("listing chunk %1 is no PMGL chunk").arg(chunk);
            if (const QString error = readListing(at, *chunkSize); !error.isEmpty())
                return error;
            // The dereference cannot fail: inFile(at, chunkSize) already succeeded and chunkSize
            // is at least 20.
            chunk = *number<quint32>(at + 16);
        }
        return {};
    }

    // Directory entries: name length, name (UTF-8), section, offset, length, each number in the
    // format's variable-length encoding, up to the chunk's free space at its end.
    QString readListing(quint64 at, quint32 chunkSize)
    {
        const quint32 freeSpace = *number<quint32>(at + 4);
        // The free space sits at the chunk's end and may not reach into the 20-byte chunk header.
        if (freeSpace > chunkSize - 20)
            return QStringLiteral("bad free space in a PMGL chunk");
        quint64 position = at + 20;
        // With a 4096-byte chunk and 100 bytes of free space, entries are parsed from at + 20 up
        // to, but not including, at + 3996.
        const quint64 end = at + chunkSize - freeSpace;
        while (position < end) {
            const auto nameLength = encodedNumber(position, end);
            // The end check keeps a name from running into the free space or into the next chunk.
            if (!nameLength || !inFile(position, *nameLength) || position + *nameLength > end)
                return QStringLiteral("truncated directory entry");
            const QString name = QString::fromUtf8(m_file.mid(qsizetype(position), qsizetype(*nameLength)));
            position += *nameLength;
            const auto section = encodedNumber(position, end);
            const auto offset = encodedNumber(position, end);
            const auto length = encodedNumber(position, end);
            if (!section || !offset || !length)
                return QStringLiteral("truncated directory entry ") + name;
            // QMap::insert replaces any earlier entry of the same name, so a duplicate name keeps
            // the last listing's values.
            m_entries.insert(name, {*section, *offset, *length});
        }
        return {};
    }

    // Reads big-endian groups of 7 bits, where a set high bit means another byte follows. The
    // bytes 0x81 0x05 give (1 << 7) | 5 = 133. Advances position past the bytes read, and fails
    // after 9 bytes or at end without a final byte.
    std::optional<quint64> encodedNumber(quint64 &position, quint64 end) const
    {
        quint64 value = 0;
        for (int bytes = 0; position < end && bytes < 9; ++bytes) {
            const auto byte = quint8(m_file.at(qsizetype(position++)));
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

    // The whole file is held in memory; every entry and record is sliced out of it.
    QByteArray m_file;
    quint64 m_content = 0;
    QMap<QString, Entry> m_entries;
    QString m_error;
};

// The records of the file's #SYSTEM file that tell a viewer what to show: 0 the contents file,
// 1 the index file, 2 the first page, 3 the title (texts in the file's code page), 4 the language.
QMap<quint16, QByteArray> systemRecords(const QByteArray &system)
{
    // Records start after a 4-byte prefix. Each one is a little-endian 16-bit code and a 16-bit
    // length, followed by its data. A trailing piece shorter than 4 bytes is ignored. mid() clips
    // a length that runs past the end, and a repeated code keeps its last record. Empty input
    // gives an empty map.
    QMap<quint16, QByteArray> records;
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const auto code = qFromLittleEndian<quint16>(system.constData() + at);
        const auto length = qFromLittleEndian<quint16>(system.constData() + at + 2);
        records.insert(code, system.mid(at + 4, length));
        at += 4 + length;
    }
    return records;
}

// Drops one trailing NUL before decoding, because the texts in #SYSTEM records may end with a
// terminator that would otherwise appear in the compared string.
QString windowsText(QByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QStringDecoder("windows-1251").decode(bytes);
}

QString helpSources()
{
    return QStringLiteral(LUMENO_SOURCE_DIR "/help");
}
QString builtHelpFile()
{
    return QStringLiteral(LUMENO_BUILT_PROGRAM_DIR "/Data/Help.chm");
}

QStringList helpPages(const QStringList &patterns)
{
    // Only files directly in the source directory, sorted by name, so the data rows come in a
    // stable order.
    return QDir(helpSources()).entryList(patterns, QDir::Files, QDir::Name);
}

QString sourceText(const QString &name)
{
    QFile file(helpSources() + QLatin1Char('/') + name);
    // An unreadable page yields an empty string; callers then see no links and a zero-length
    // expectation.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class HelpTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();

    void helpButtonHandsOverTheFile_data();
    void helpButtonHandsOverTheFile();
    void cueSoundsBeforeTheFileIsHandedOver();
    void missingHelpFileIsNotReported();

    void builtFileTellsTheViewerWhatToShow();
    void builtFileHoldsEveryPage_data();
    void builtFileHoldsEveryPage();
    void everyLinkLeadsToAPageOfTheFile();

private:
    // Parsed once in initTestCase and shared by the tests that inspect the built file.
    std::unique_ptr<ChmDirectory> m_chm;
};

void HelpTest::initTestCase()
{
    loadBuiltInPictures();
    QFile file(builtHelpFile());
    // Without the built file, initTestCase fails and QTest skips every test of the suite.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(builtHelpFile() + QStringLiteral(" is not built")));
    m_chm = std::make_unique<ChmDirectory>(file.readAll());
}

void HelpTest::helpButtonHandsOverTheFile_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("sounds");
    QTest::newRow("sounds on") << true << QStringList{DataPath::Click};
    QTest::newRow("sounds off") << false << QStringList{};
}

void HelpTest::helpButtonHandsOverTheFile()
{
    QFETCH(bool, sound);
    QFETCH(QStringList, sounds);
    if (sound)
        m_env->setSetting(SettingsValue::Sound);
    createForms();
    // Clears sounds played while the forms were created, so only the click's cue is compared.
    m_env->clearSounds();

    Form2->Button5->click();

    QCOMPARE(m_env->sounds(), sounds);
    // Only the path is handed over; the test expects exactly one desktop request and no message
    // box.
    QCOMPARE(m_env->desktopRequests(), QStringList{m_env->dataFolder() + QStringLiteral("/Help.chm")});
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void HelpTest::cueSoundsBeforeTheFileIsHandedOver()
{
    m_env->setSetting(SettingsValue::Sound);
    createForms();
    QStringList order;
    // Both observers append to one list, so the comparison checks the order of the cue and the
    // hand-over, not just that both happened.
    platform::setSoundObserver([&order](const QString &path) { order << QStringLiteral("sound ") + path; });
    platform::setDesktopObserver([&order](const QString &target) { order << QStringLiteral("open ") + target; });

    Form2->Button5->click();

    QCOMPARE(order,
             (QStringList{QStringLiteral("sound ") + DataPath::Click,
                          QStringLiteral("open ") + m_env->dataFolder() + QStringLiteral("/Help.chm")}));
}

void HelpTest::missingHelpFileIsNotReported()
{
    QVERIFY(QFile::remove(m_env->dataFolder() + QStringLiteral("/Help.chm")));
    createForms();
    // Clears boxes shown while the forms were created, so any box counted afterwards comes from
    // the click.
    m_env->dialogs().clear();

    // The file is handed over even though it no longer exists, and nothing is reported to the
    // user.
    Form2->Button5->click();

    QCOMPARE(m_env->desktopRequests(), QStringList{m_env->dataFolder() + QStringLiteral("/Help.chm")});
    QVERIFY(m_env->dialogs().boxes().isEmpty());
}

void HelpTest::builtFileTellsTheViewerWhatToShow()
{
    QVERIFY2(m_chm->error().isEmpty(), qPrintable(m_chm->error()));
    const QMap<quint16, QByteArray> system = systemRecords(m_chm->uncompressed(QStringLiteral("/#SYSTEM")));
    QCOMPARE(windowsText(system.value(3)), QStringLiteral("Lumeno (skin) — справка"));
    QCOMPARE(windowsText(system.value(2)), QStringLiteral("index.html"));
    QCOMPARE(windowsText(system.value(0)), QStringLiteral("toc.hhc"));
    QCOMPARE(windowsText(system.value(1)), QStringLiteral("index.hhk"));
    // leftJustified pads a short or missing record with zero bytes to four, so the read stays in
    // bounds. A missing record then reads as 0 and the comparison fails.
    QCOMPARE(qFromLittleEndian<quint32>(system.value(4).leftJustified(4, '\0').constData()), 0x0419u); // Russian

    // The viewer's window with contents and index, the keyword index and the full-text search.
    for (const char *name : {"/#WINDOWS", "/#TOPICS", "/$WWKeywordLinks/BTree", "/$FIftiMain"})
        QVERIFY2(m_chm->entries().contains(QLatin1String(name)), name);
}

void HelpTest::builtFileHoldsEveryPage_data()
{
    QTest::addColumn<QString>("name");
    const QStringList pages = helpPages(
        {QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.hhc"), QStringLiteral("*.hhk")});
    // Guards against a wrong or empty source directory, which would otherwise produce no rows and
    // pass silently.
    QVERIFY(pages.size() >= 5);
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

void HelpTest::builtFileHoldsEveryPage()
{
    QFETCH(QString, name);
    QVERIFY2(m_chm->error().isEmpty(), qPrintable(m_chm->error()));
    const QString entryName = QLatin1Char('/') + name;
    QVERIFY2(m_chm->entries().contains(entryName), qPrintable(name + QStringLiteral(" is not in the help file")));

    // The page is stored in Windows-1251 and declares that code page, as help viewers need.
    QString page = sourceText(name);
    // Expected bytes come from the UTF-8 source, with its declaration switched to the single-byte
    // code page and then encoded. The stored entry must have exactly that length.
    page.replace(QStringLiteral("charset=utf-8"), QStringLiteral("charset=windows-1251"));
    QStringEncoder toWindows("windows-1251");
    const QByteArray expected = toWindows.encode(page);
    // An encoder error means the page holds a character that Windows-1251 cannot represent, so the
    // length comparison would mean nothing.
    QVERIFY(!toWindows.hasError());
    QCOMPARE(m_chm->entries().value(entryName).length, quint64(expected.size()));
}

void HelpTest::everyLinkLeadsToAPageOfTheFile()
{
    QVERIFY2(m_chm->error().isEmpty(), qPrintable(m_chm->error()));
    // Matches relative href or value targets ending in .html or .css, with an optional fragment.
    // href="setup.html#step2" captures setup.html. The excluded ':' skips links with a scheme, and
    // the excluded '#' skips fragment-only links.
    static const QRegularExpression link(QStringLiteral(R"((?:href|value)="([^"#:]+\.(?:html|css))(?:#[^"]*)?")"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList broken;
    int links = 0;
    for (const QString &page :
         helpPages({QStringLiteral("*.html"), QStringLiteral("*.hhc"), QStringLiteral("*.hhk")})) {
        for (const QRegularExpressionMatch &match : link.globalMatch(sourceText(page))) {
            ++links;
            if (!m_chm->entries().contains(QLatin1Char('/') + match.captured(1)))
                broken << page + QStringLiteral(" -> ") + match.captured(1);
        }
    }
    // At least one link must be found, so a regex that matches nothing cannot pass by finding no
    // broken links.
    QVERIFY(links > 0);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
