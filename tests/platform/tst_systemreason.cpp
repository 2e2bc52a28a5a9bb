// The system's reasons as the user reads them: in Russian, one wording for each reason a user
// meets when files are read, written or renamed, and for any other number a general phrase that
// still carries the system's own text.

#include "platform/SystemReason.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

bool hasCyrillic(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[а-яё]{3,}")));
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The reasons a user can meet, each with its own wording.
const QList<int> MainReasons
    = {ENOSPC, EROFS, EACCES, EPERM, EFBIG, ENOENT, EMFILE, EIO, EINVAL, EISDIR, ENOTDIR, EEXIST, EXDEV};

} // namespace

class SystemReasonTest : public QObject
{
    Q_OBJECT

private slots:
    void knownReasonsAreRussian_data();
    void knownReasonsAreRussian();
    void mainReasonsAreTold();
    void sameMeaningSameWords_data();
    void sameMeaningSameWords();
    void unknownNumbersKeepTheSystemsText_data();
    void unknownNumbersKeepTheSystemsText();
};

void SystemReasonTest::knownReasonsAreRussian_data()
{
    QTest::addColumn<int>("error");
    const QList<int> met = MainReasons
        + QList<int>{EDQUOT, ENFILE, ENOTSUP, ENOSYS, ENOTEMPTY, ENAMETOOLONG, ELOOP, EBUSY, ENOMEM, ENOTCONN};
    for (const int error : met)
        QTest::newRow(qPrintable(systemText(error))) << error;
}

// Worded in Russian, without the system's English text.
void SystemReasonTest::knownReasonsAreRussian()
{
    QFETCH(int, error);
    const QString reason = platform::systemReason(error);
    QVERIFY2(hasCyrillic(reason), qPrintable(reason));
    QVERIFY2(!reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(reason));
    QVERIFY(!reason.contains(systemText(error), Qt::CaseInsensitive));
}

// Each of the main reasons says something of its own.
void SystemReasonTest::mainReasonsAreTold()
{
    QSet<QString> wordings;
    for (const int error : MainReasons)
        wordings.insert(platform::systemReason(error));
    QCOMPARE(wordings.size(), MainReasons.size());
}

void SystemReasonTest::sameMeaningSameWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("sameAs");
    QTest::newRow("the system's limit of open files") << ENFILE << EMFILE;
    // A file system without rename flags refuses them in one of these ways.
    QTest::newRow("not supported") << ENOTSUP << EINVAL;
    QTest::newRow("not implemented") << ENOSYS << EINVAL;
}

void SystemReasonTest::sameMeaningSameWords()
{
    QFETCH(int, error);
    QFETCH(int, sameAs);
    QCOMPARE(platform::systemReason(error), platform::systemReason(sameAs));
}

void SystemReasonTest::unknownNumbersKeepTheSystemsText_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("protocol error") << EPROTO;
    QTest::newRow("no such number") << 9999;
}

void SystemReasonTest::unknownNumbersKeepTheSystemsText()
{
    QFETCH(int, error);
    const QString reason = platform::systemReason(error);
    QVERIFY2(hasCyrillic(reason), qPrintable(reason));
    QVERIFY2(reason.contains(QString::number(error)), qPrintable(reason));
    QVERIFY2(reason.contains(QLatin1Char('(') + systemText(error) + QLatin1Char(')')), qPrintable(reason));
}

QTEST_GUILESS_MAIN(SystemReasonTest)
#include "tst_systemreason.moc"
