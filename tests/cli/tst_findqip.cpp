// lumeno find-qip and root --found over a home of Wine prefixes (HOME pointing at it, WINEPREFIX
// unset): each installation listed once, numbered in the menus' order, with how it was found;
// none found refused; the N-th set as the root exactly as root DIR sets it; a wrong N refused.
// The machine's own mounted Windows partitions may add installations: only those under the
// test's home are compared, and a test that needs none found says so and skips where some are.

#include "tests/cli/CommandSuite.h"
#include "tests/support/FileChecks.h"
#include "tests/support/QipFixtures.h"

#include "engine/QipSearch.h"
#include "settings/SettingsKey.h"

#include <QJsonArray>

#include <sys/stat.h>

using qipFixtures::ExpectedQip;

namespace {

// This is the find-qip refusal. The refusal of root --found starts with the same sentence and goes
// on to tell how to set the folder by hand.
const QString NoneFound = u"QIP не найден ни в одном префиксе Wine, ни на одном разделе Windows."_qs;

// What a run of root leaves: its JSON document without the previous root, the settings and the
// text table it wrote, the staging folder it made.
struct RootState
{
    // The root command's JSON document, with "unanswered" removed by rootRun, so that two runs can
    // be compared.
    QJsonObject json;
    QString dir;
    // Tells whether the SkinName setting survives the run. Both runs in rootFoundSetsAsRootDirDoes
    // set it first, so equality compares what each run does to it.
    bool skinNameKept = false;
    // The whole text table file after the run, compared byte for byte.
    QByteArray textTable;
    bool stagingMade = false;

    // The defaulted comparison checks all five fields, so a single QCOMPARE can tell whether two
    // runs left the same state.
    bool operator==(const RootState &) const = default;
};

} // namespace

class FindQipTest : public CommandSuite
{
    Q_OBJECT

private slots:
    void init();
    void eachListedOnceWithHowFound();
    void numberedAsTheMenusList();
    void placeThatDoesNotAnswerNamed();
    void noneFoundRefused_data();
    void noneFoundRefused();
    void rootFoundSetsAsRootDirDoes_data();
    void rootFoundSetsAsRootDirDoes();
    void rootFoundWrongUse_data();
    void rootFoundWrongUse();
    void rootFoundBeyondTheList();

private:
    // The resolved form of the test's home folder. Every found path is compared against it by
    // prefix.
    QString home() const { return QFileInfo(m_lumeno->home()).canonicalFilePath(); }
    // The installations of --json that lie under the test's home, in their order.
    QJsonArray foundUnderHome(const QJsonObject &json) const;
    // The installations outside the test's home this machine's search finds.
    int foundOutsideHome() const;
    RootState rootRun(const QStringList &arguments);

    // The installations the fixture made, in the fixture's order. rootFoundSetsAsRootDirDoes_data
    // picks from them by index.
    QList<ExpectedQip> m_expected;
};

void FindQipTest::init()
{
    CommandSuite::init();
    m_env->writeLabelledTextTable();
    // With WINEPREFIX unset, the search has only HOME to go by, which points into the test's
    // folder.
    m_lumeno->setVariable(u"WINEPREFIX"_qs, std::nullopt);
    QVERIFY(QDir().mkpath(m_lumeno->home()));
    const auto expected = qipFixtures::makeHomeOfPrefixes(home());
    // makeHomeOfPrefixes returns an empty optional when it fails, and the test stops here before
    // it is dereferenced.
    QVERIFY(expected);
    m_expected = *expected;
}

// The trailing '/' keeps a sibling folder whose name merely begins with the home's name from being
// counted.
QJsonArray FindQipTest::foundUnderHome(const QJsonObject &json) const
{
    QJsonArray under;
    for (const QJsonValue &installation : json.value(u"installations"_qs).toArray())
        if (installation[u"path"_qs].toString().startsWith(home() + u'/'))
            under.append(installation);
    return under;
}

// Runs the search directly with a home other than the test's, so anything it finds lies elsewhere
// on the machine. A count above zero means the none-found case cannot be tried.
int FindQipTest::foundOutsideHome() const
{
    engine::QipSearchPlaces places;
    places.home = m_env->root() + u"/empty home"_qs;
    return int(engine::findQipInstallations(places).installations.size());
}

// The text and JSON runs must both exit with 0, with no place left unanswered, and find exactly as
// many installations under the home as the fixture made. Each expected installation is then looked
// up by path, and its source, place, registry flag, ICQ5 presence and skin count are checked.
void FindQipTest::eachListedOnceWithHowFound()
{
    const CommandResult text = m_lumeno->run({u"find-qip"_qs});
    QCOMPARE(text.exitCode, 0);
    const CommandResult json = m_lumeno->run({u"find-qip"_qs, u"--json"_qs});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(json.json().value(u"unanswered"_qs).toArray(), QJsonArray());
    const QJsonArray found = foundUnderHome(json.json());
    QCOMPARE(found.size(), m_expected.size());

    const QStringList lines = text.out.split(u'\n');
    for (const ExpectedQip &expected : m_expected) {
        const auto same
            = [&](const QJsonValue &installation) { return installation[u"path"_qs].toString() == expected.path; };
        const auto it = std::find_if(found.begin(), found.end(), same);
        QVERIFY2(it != found.end(), qPrintable(expected.path));
        const QJsonValue installation = *it;
        QCOMPARE(installation[u"sourceName"_qs].toString(), engine::qipSourceName(expected.source));
        QCOMPARE(installation[u"placeName"_qs].toString(), expected.placeName);
        QCOMPARE(installation[u"fromRegistry"_qs].toBool(), expected.fromRegistry);
        QCOMPARE(installation[u"hasIcq5"_qs].toBool(), expected.hasIcq5);
        QCOMPARE(installation[u"skinCount"_qs].toInt(), expected.hasIcq5 ? 2 : 1); // Ember, and ICQ5
        const QString place = installation[u"place"_qs].toString();
        // The installation must lie in the drive_c of its place. The place is resolved first
        // because it may be reached through a link.
        QVERIFY2(expected.path.startsWith(QFileInfo(place).canonicalFilePath() + u"/drive_c/"_qs), qPrintable(place));

        // For a person: «N. path», then how it was found.
        const qsizetype at
            = lines.indexOf(QString::number(installation[u"number"_qs].toInt()) + u". "_qs + expected.path);
        QVERIFY2(at >= 0 && at + 1 < lines.size(), qPrintable(text.out));
        QCOMPARE(lines[at + 1],
                 u"   "_qs + engine::qipSourceName(expected.source) + u": "_qs + place + u"; ICQ5: "_qs
                     + (expected.hasIcq5 ? u"есть"_qs : u"нет"_qs) + u"; скинов: "_qs
                     + QString::number(expected.hasIcq5 ? 2 : 1));
    }
    QCOMPARE(text.err, QString());
}

// Numbered 1..N as the search hands them to the menus; the source named for scripts.
void FindQipTest::numberedAsTheMenusList()
{
    const QJsonObject json = m_lumeno->run({u"find-qip"_qs, u"--json"_qs}).json();
    const QJsonArray all = json.value(u"installations"_qs).toArray();
    // Numbers run 1, 2, 3 in array order across all installations, including those found outside
    // the home.
    for (qsizetype i = 0; i < all.size(); ++i)
        QCOMPARE(all[i][u"number"_qs].toInt(), i + 1);

    // The paths under the home, in the order the engine search gives them, must equal the listed
    // order. So the command line numbers them as the windows' menus do.
    engine::QipSearchPlaces places; // what the windows search for this home
    places.home = home();
    QStringList menus;
    for (const engine::QipInstallation &installation : engine::findQipInstallations(places).installations)
        if (installation.path.startsWith(home() + u'/'))
            menus.append(installation.path);
    QStringList listed;
    for (const QJsonValue &installation : foundUnderHome(json))
        listed.append(installation[u"path"_qs].toString());
    QCOMPARE(listed, menus);

    QStringList sources;
    for (const QJsonValue &installation : foundUnderHome(json))
        sources.append(installation[u"source"_qs].toString());
    // The sources are sorted so that only which sources occur and how often is compared; the order
    // itself was checked above.
    sources.sort();
    QCOMPARE(sources,
             (QStringList{u"bottles"_qs, u"crossover"_qs, u"lutris"_qs, u"proton"_qs, u"wine"_qs, u"wine"_qs,
                          u"winetricks"_qs}));
}

// A prefix whose registry file no one writes to (a pipe) holds the search up to its budget; the
// others are still listed.
void FindQipTest::placeThatDoesNotAnswerNamed()
{
    // The prefix's user.reg is replaced with a FIFO that has no writer, so opening it for reading
    // blocks. The search must give up on this prefix after its budget and name it on standard
    // error and in "unanswered". It must still list every installation of the fixture.
    const QString hung = home() + u"/.wine-hung"_qs;
    QVERIFY(qipFixtures::makePrefix(hung));
    QVERIFY(QFile::remove(hung + u"/user.reg"_qs));
    QCOMPARE(mkfifo(QFile::encodeName(hung + u"/user.reg"_qs).constData(), 0600), 0);

    const CommandResult text = m_lumeno->run({u"find-qip"_qs});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.err, u"Не ответило вовремя, пропущено: "_qs + hung + u'\n');
    // The listing must still begin with number 1, with the skipped prefix taking no number.
    QVERIFY(text.out.startsWith(u"1. "_qs));
    const CommandResult json = m_lumeno->run({u"find-qip"_qs, u"--json"_qs});
    QCOMPARE(json.json().value(u"unanswered"_qs).toArray(), QJsonArray{hung});
    QCOMPARE(foundUnderHome(json.json()).size(), m_expected.size());
}

void FindQipTest::noneFoundRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("find-qip") << QStringList{u"find-qip"_qs} << NoneFound;
    QTest::newRow("root --found 1") << QStringList{u"root"_qs, u"--found"_qs, u"1"_qs}
                                    << u"QIP не найден ни в одном префиксе Wine, ни на одном разделе Windows: задать "
                                       u"найденный корневой каталог нельзя. Укажите папку: «lumeno root ПАПКА»."_qs;
}

// The case is skipped where installations exist outside the home. Otherwise the home is removed
// and made again empty. The text run must then exit with 3, print exactly the error and a newline
// on standard error, and print nothing on standard output. The JSON run must report the same error
// without the newline. Neither run may set the root folder.
void FindQipTest::noneFoundRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    if (foundOutsideHome() > 0)
        QSKIP("this machine's mounted Windows partitions hold QIP: none found cannot be tried here");
    const QString emptied = home();
    QVERIFY(QDir(emptied).removeRecursively());
    QVERIFY(QDir().mkpath(emptied));

    const CommandResult text = m_lumeno->run(arguments);
    QCOMPARE(text.exitCode, 3);
    QCOMPARE(text.out, QString());
    QCOMPARE(text.err, error + u'\n');
    const QJsonObject json = m_lumeno->run(arguments + QStringList{u"--json"_qs}).json();
    QCOMPARE(json.value(u"exitCode"_qs).toInt(), 3);
    QCOMPARE(json.value(u"error"_qs).toString(), error);
    QVERIFY(!m_env->hasSetting(SettingsValue::Dir));
}

// Always runs with --json, then reads what the run left: the root setting, whether SkinName
// remains, the text table bytes, and whether the staging folder exists under the new root.
RootState FindQipTest::rootRun(const QStringList &arguments)
{
    RootState state;
    const CommandResult result = m_lumeno->run(arguments + QStringList{u"--json"_qs});
    state.json = result.json();
    state.json.remove(u"unanswered"_qs); // told by the search only
    state.dir = m_env->setting(SettingsValue::Dir);
    state.skinNameKept = m_env->hasSetting(SettingsValue::SkinName);
    state.textTable = contentsOf(m_env->textTableFile());
    state.stagingMade = QFileInfo(state.dir + Staging).isDir();
    return state;
}

void FindQipTest::rootFoundSetsAsRootDirDoes_data()
{
    // These are positions in m_expected. The row names tell which kind of installation each one
    // picks.
    QTest::addColumn<int>("index"); // in the fixture's list
    QTest::newRow("registry's, from winetricks") << 2;
    QTest::newRow("Proton's, through a link to Steam") << 6;
}

// The number is looked up by path in find-qip's own listing, so the test does not rely on any
// fixed position in the list.
void FindQipTest::rootFoundSetsAsRootDirDoes()
{
    QFETCH(int, index);
    const QString path = m_expected[index].path;
    int number = 0;
    for (const QJsonValue &installation : foundUnderHome(m_lumeno->run({u"find-qip"_qs, u"--json"_qs}).json()))
        if (installation[u"path"_qs].toString() == path)
            number = installation[u"number"_qs].toInt();
    QVERIFY(number > 0);

    // The text table is saved before the first run, so it can be put back for the second.
    const QByteArray textTable = contentsOf(m_env->textTableFile());
    m_env->setSetting(SettingsValue::SkinName, u"Aurora.VX"_qs);
    const RootState found = rootRun({u"root"_qs, u"--found"_qs, QString::number(number)});
    QCOMPARE(found.json.value(u"exitCode"_qs).toInt(), 0);
    QCOMPARE(found.dir, path);
    QVERIFY(found.stagingMade);

    // The same start again, through the folder itself.
    m_env->removeSetting(SettingsValue::Dir);
    m_env->setSetting(SettingsValue::SkinName, u"Aurora.VX"_qs);
    writeFile(m_env->textTableFile(), textTable);
    QVERIFY(QDir(path + Staging).removeRecursively());
    QCOMPARE(found, rootRun({u"root"_qs, path}));
}

// N must be a plain positive decimal. Zero, a negative number, letters, a fraction, an explicit
// plus, a leading space and leading zeros are each wrong use, refused with the same message
// quoting what was typed.
void FindQipTest::rootFoundWrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString notANumber = u"После «--found» нужен номер установки QIP из списка «lumeno find-qip»: 1, 2 и так "
                               u"далее, а не «%1»."_qs;
    for (const QString &n : {u"0"_qs, u"-1"_qs, u"x"_qs, u"1.5"_qs, u"+1"_qs, u" 1"_qs, u"00"_qs})
        QTest::newRow(qPrintable(u"--found "_qs + n)) << QStringList{u"root"_qs, u"--found"_qs, n} << notANumber.arg(n);
    QTest::newRow("--found without N") << QStringList{u"root"_qs, u"--found"_qs}
                                       << u"После «--found» нужен номер установки QIP из списка «lumeno find-qip»: 1, "
                                          u"2 и так далее."_qs;
    QTest::newRow("--found and DIR") << QStringList{u"root"_qs, u"/tmp"_qs, u"--found"_qs, u"1"_qs}
                                     << u"Укажите что-то одно: ПАПКУ или --found НОМЕР."_qs;
    QTest::newRow("--found of another command")
        << QStringList{u"list"_qs, u"--found"_qs, u"1"_qs} << u"Параметр «--found» не относится к команде «list»."_qs;
}

// Every malformed use exits with 2, gets the help hint, and leaves the root folder unset.
void FindQipTest::rootFoundWrongUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CommandResult result = m_lumeno->run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, error + u"\nСправка: lumeno --help\n"_qs);
    QVERIFY(!m_env->hasSetting(SettingsValue::Dir));
}

// The count covers every installation found, including those outside the home. Both one past the
// count and a 20-digit number too large for a 64-bit integer are refused with exit status 3, not
// 2. The message gives the count and N as typed, and the root folder stays unset.
void FindQipTest::rootFoundBeyondTheList()
{
    const qsizetype count
        = m_lumeno->run({u"find-qip"_qs, u"--json"_qs}).json().value(u"installations"_qs).toArray().size();
    QVERIFY(count >= m_expected.size());
    for (const QString &n : {QString::number(count + 1), u"99999999999999999999"_qs}) {
        const CommandResult result = m_lumeno->run({u"root"_qs, u"--found"_qs, n});
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.err,
                 u"Найдено установок QIP: %1, установки с номером %2 нет. Их список с номерами "
                 u"показывает «lumeno find-qip».\n"_qs.arg(QString::number(count), n));
        QVERIFY(!m_env->hasSetting(SettingsValue::Dir));
    }
}

QTEST_GUILESS_MAIN(FindQipTest)
#include "tst_findqip.moc"
