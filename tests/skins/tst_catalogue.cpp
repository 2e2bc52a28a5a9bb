// The skin catalogue: which entries of the staging folder are listed, and what the text keeps.

#include "skins/FillCatalogue.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Tests FillSkinCatalogue, which fills an editable combo box from the staging folder under a root.
// For each test function, init makes a fresh temporary folder and box. Each test lays out entries
// with makeEntry, calls the fill with a root and a clear flag, then checks the box's item texts
// and its edit text. Listed names are compared after sorting, so the order in which the fill adds
// them is not checked. The cases cover which names and kinds of entry are listed, empty or broken
// roots, clearing against appending, keeping typed text, letter case and encoding of folder names,
// a large folder and a looping link.
QStringList entriesOf(const QComboBox &box)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    return names;
}

// Takes the list by value and sorts that copy, so the caller's list keeps its order; the sort is
// case-sensitive.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

bool makeFile(const QString &path)
{
    QFile file(path);
    // Writes one byte so the file is not empty; false if the open or the write fails, which every
    // caller turns into a test failure.
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Marks an entry hidden the way Wine does. False where the file system keeps no user attributes.
bool markHiddenByWine(const QString &path)
{
    static const char value[] = "0x12";
    // sizeof value counts the terminating zero, hence the minus one: the attribute is stored
    // without it.
    return ::setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value, sizeof value - 1, 0) == 0;
}

// Makes one entry of a staging folder from "kind:name" (link kinds: "link:name>target").
bool makeEntry(const QString &folder, const QString &entry)
{
    // For "link:Linked.VX>Real.VX" kind is "link", rest is "Linked.VX>Real.VX" and path is folder
    // + "/Linked.VX"; without a '>' the whole rest is the name.
    const QString kind = entry.section(QLatin1Char(':'), 0, 0);
    const QString rest = entry.section(QLatin1Char(':'), 1);
    const QString path = folder + QLatin1Char('/') + rest.section(QLatin1Char('>'), 0, 0);
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("dir"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("file"))
        return makeFile(path);
    if (kind == QLatin1String("wine-hidden"))
        return QDir().mkpath(path) && markHiddenByWine(path);
    if (kind == QLatin1String("link"))
        return QFile::link(rest.section(QLatin1Char('>'), 1), path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(native.constData(), 0600) == 0;
    // Ends the run, so a misspelt kind in a data row cannot go unnoticed.
    qFatal("unknown entry kind %s", qPrintable(kind));
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsMatchingFoldersAndFiles_data();
    void listsMatchingFoldersAndFiles();
    void nothingToListAddsNothing_data();
    void nothingToListAddsNothing();
    void clearingReplacesTheOldRootsEntries();
    void withoutClearingEntriesAreAppended();
    void textFieldIsKept_data();
    void textFieldIsKept();
    void skinDirectoryInAnotherLetterCase();
    void nameInAnotherEncoding();
    void tenThousandPackages();
    void stagingFolderLinkLoop();

private:
    // Appends Staging to the root directly, with no separator added between them.
    QString stagingOf(const QString &root) const { return root + Staging; }
    // Replaced in init for each test function; replacing it deletes the previous test's folder, so
    // every test starts empty.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QComboBox> m_box;
};

void CatalogueTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<QComboBox>();
    // Editable, so the box has a text field whose content the fill is checked to keep.
    m_box->setEditable(true);
}

void CatalogueTest::listsMatchingFoldersAndFiles_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("listed");

    // C.VX is a folder marked hidden and D.txt has another extension, so only A.VX and B.VX are
    // listed; where user attributes cannot be set this row fails while being laid out.
    QTest::newRow("folder, file, hidden, other extension")
        << QStringList{"dir:A.VX", "file:B.VX", "wine-hidden:C.VX", "file:D.txt"} << QStringList{"A.VX", "B.VX"};
    // A leading dot keeps a name out, including the bare ".VX".
    QTest::newRow("dot names") << QStringList{"dir:.Hidden.VX", "file:.VX", "dir:Shown.VX"} << QStringList{"Shown.VX"};
    // The extension matches in any letter case but must follow a dot and be exactly two letters:
    // Red.VXX and a bare VX are out.
    QTest::newRow("extension in any case")
        << QStringList{"dir:Blue.vx", "dir:Green.Vx", "dir:Red.VXX", "dir:VX"} << QStringList{"Blue.vx", "Green.Vx"};
    // On Linux a backslash is an ordinary character, so each of these names makes one entry
    // directly in the staging folder.
    QTest::newRow("names that leave the staging folder")
        << QStringList{"dir:..\\..\\x.VX", "file:a\\b.VX", "dir:Safe.VX"} << QStringList{"Safe.VX"};
    // Linked.VX leads to a folder and is listed; Dangling.VX and Loop.VX lead nowhere and are not.
    QTest::newRow("links by what they point to")
        << QStringList{"dir:Real.VX", "link:Linked.VX>Real.VX", "link:Dangling.VX>Gone.VX", "link:Loop.VX>Loop.VX"}
        << QStringList{"Linked.VX", "Real.VX"};
    QTest::newRow("neither folder nor file") << QStringList{"fifo:Pipe.VX", "file:Plain.VX"} << QStringList{"Plain.VX"};
}

void CatalogueTest::listsMatchingFoldersAndFiles()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, listed);
    const QString root = m_dir->path();
    // Files are made without parent folders, so the staging folder must exist first.
    QVERIFY(QDir().mkpath(stagingOf(root)));
    for (const QString &entry : entries)
        QVERIFY2(makeEntry(stagingOf(root), entry), qPrintable(entry));

    FillSkinCatalogue(m_box.get(), root, false);
    QCOMPARE(sorted(entriesOf(*m_box)), listed);
    // Filling selects nothing, so the edit text stays empty.
    QCOMPARE(m_box->currentText(), QString());
}

void CatalogueTest::nothingToListAddsNothing_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("no package") << "empty staging";
    QTest::newRow("no staging folder") << "skins only";
    QTest::newRow("root is a file") << "file root";
    QTest::newRow("root does not exist") << "missing root";
}

void CatalogueTest::nothingToListAddsNothing()
{
    QFETCH(QString, layout);
    QString root = m_dir->path();
    if (layout == QLatin1String("empty staging")) {
        QVERIFY(QDir().mkpath(stagingOf(root)));
        QVERIFY(makeFile(stagingOf(root) + QStringLiteral("/D.txt")));
    } else if (layout == QLatin1String("skins only")) {
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Skins")));
    } else if (layout == QLatin1String("file root")) {
        // The root is a plain file, so there is no folder to look in.
        root += QStringLiteral("/plain");
        QVERIFY(makeFile(root));
    } else {
        // Never created.
        root += QStringLiteral("/missing");
    }

    // Clearing an already empty box must still leave it empty.
    FillSkinCatalogue(m_box.get(), root, true);
    QCOMPARE(m_box->count(), 0);
    QCOMPARE(m_box->currentText(), QString());
}

void CatalogueTest::clearingReplacesTheOldRootsEntries()
{
    const QString first = m_dir->path() + QStringLiteral("/first");
    const QString second = m_dir->path() + QStringLiteral("/second");
    QVERIFY(QDir().mkpath(stagingOf(first)));
    QVERIFY(QDir().mkpath(stagingOf(second)));
    QVERIFY(makeEntry(stagingOf(first), QStringLiteral("dir:Old1.VX")));
    QVERIFY(makeEntry(stagingOf(first), QStringLiteral("dir:Old2.VX")));
    QVERIFY(makeEntry(stagingOf(second), QStringLiteral("dir:New.VX")));

    FillSkinCatalogue(m_box.get(), first, false);
    QCOMPARE(m_box->count(), 2);
    // Clearing drops Old1.VX and Old2.VX before New.VX is added.
    FillSkinCatalogue(m_box.get(), second, true);
    QCOMPARE(entriesOf(*m_box), QStringList{"New.VX"});

    // A new root without packages leaves the list empty.
    FillSkinCatalogue(m_box.get(), m_dir->path() + QStringLiteral("/none"), true);
    QCOMPARE(m_box->count(), 0);
}

void CatalogueTest::withoutClearingEntriesAreAppended()
{
    const QString root = m_dir->path();
    QVERIFY(QDir().mkpath(stagingOf(root)));
    QVERIFY(makeEntry(stagingOf(root), QStringLiteral("dir:Only.VX")));
    FillSkinCatalogue(m_box.get(), root, false);
    // Without clearing nothing is de-duplicated: the same entry is added twice.
    FillSkinCatalogue(m_box.get(), root, false);
    QCOMPARE(entriesOf(*m_box), QStringList({"Only.VX", "Only.VX"}));
}

void CatalogueTest::textFieldIsKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clearFirst");
    QTest::newRow("empty, into an empty list") << QString() << false;
    QTest::newRow("empty, clearing") << QString() << true;
    QTest::newRow("typed name, into an empty list") << QStringLiteral("Typed.VX") << false;
    QTest::newRow("typed name, clearing") << QStringLiteral("Typed.VX") << true;
    QTest::newRow("an entry's name, clearing") << QStringLiteral("B.VX") << true;
}

void CatalogueTest::textFieldIsKept()
{
    QFETCH(QString, text);
    QFETCH(bool, clearFirst);
    const QString root = m_dir->path();
    QVERIFY(QDir().mkpath(stagingOf(root)));
    for (const char *entry : {"dir:A.VX", "dir:B.VX"})
        QVERIFY(makeEntry(stagingOf(root), QString::fromUtf8(entry)));
    // Old items only when clearing, so the test sees the clear remove them.
    if (clearFirst)
        m_box->addItems({QStringLiteral("Old.VX"), QStringLiteral("B.VX")});
    // Set before filling; the fill must leave it as it is.
    m_box->setEditText(text);

    FillSkinCatalogue(m_box.get(), root, clearFirst);
    QCOMPARE(m_box->currentText(), text);
    // Even when the text equals an item's name, as B.VX does, no item becomes current.
    QCOMPARE(m_box->currentIndex(), -1);
    QCOMPARE(sorted(entriesOf(*m_box)), QStringList({"A.VX", "B.VX"}));
}

void CatalogueTest::skinDirectoryInAnotherLetterCase()
{
    // Packages made on Windows: the folders may be spelled in another case.
    const QString root = m_dir->path();
    // Made here directly rather than through stagingOf, with the upper-case SKINS; the fill is
    // still expected to find it.
    const QString staging = root + QStringLiteral("/SKINS/для УСТАНОВКИ через lumeno");
    QVERIFY(QDir().mkpath(staging));
    QVERIFY(makeEntry(staging, QStringLiteral("dir:Blue.VX")));
    FillSkinCatalogue(m_box.get(), root, false);
    QCOMPARE(entriesOf(*m_box), QStringList{"Blue.VX"});
}

void CatalogueTest::nameInAnotherEncoding()
{
    const QString root = m_dir->path();
    QVERIFY(QDir().mkpath(stagingOf(root)));
    QVERIFY(makeEntry(stagingOf(root), QStringLiteral("dir:Good.VX")));
    // A name in Windows-1251 bytes, which are no valid UTF-8.
    const QByteArray folder = QFile::encodeName(stagingOf(root)) + "/\xd1\xe8\xed\xe8\xe9.VX";
    // Made with the raw bytes, since the name has no QString form to hand to QDir.
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    // QDir cannot name it to remove it with the temporary folder.
    const auto removeIt = qScopeGuard([&folder] { ::rmdir(folder.constData()); });

    // A package unpacked as is from a Windows archive: the text the search decodes from such a
    // name names no file, so choosing it would fail and installing it would make a stray folder.
    // It is left out, as names that leave the staging folder are.
    FillSkinCatalogue(m_box.get(), root, false);
    QCOMPARE(entriesOf(*m_box), QStringList{"Good.VX"});
}

void CatalogueTest::tenThousandPackages()
{
    const QString root = m_dir->path();
    const QString staging = stagingOf(root);
    QVERIFY(QDir().mkpath(staging));
    for (int i = 0; i < 10000; ++i)
        QVERIFY(makeFile(staging + QStringLiteral("/Skin%1.VX").arg(i)));
    QVERIFY(makeFile(staging + QStringLiteral("/readme.txt")));

    m_box->setEditText(QStringLiteral("Skin42.VX"));
    FillSkinCatalogue(m_box.get(), root, true);
    QCOMPARE(m_box->count(), 10000);
    QVERIFY(entriesOf(*m_box).contains(QStringLiteral("Skin9999.VX")));
    // The typed text survives clearing and is not turned into a selection, though it names an
    // item.
    QCOMPARE(m_box->currentText(), QStringLiteral("Skin42.VX"));
}

void CatalogueTest::stagingFolderLinkLoop()
{
    const QString root = m_dir->path();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Skins")));
    // The staging path becomes a link whose target is the relative StagingName; the call must
    // return, listing nothing.
    QVERIFY(QFile::link(StagingName, stagingOf(root)));
    FillSkinCatalogue(m_box.get(), root, true);
    QCOMPARE(m_box->count(), 0);
}

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
