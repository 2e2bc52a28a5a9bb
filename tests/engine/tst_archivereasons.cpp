// Why adding a skin from an archive failed, as the user reads it: the archive reader's error
// numbers and English texts turned into Russian sentences, with the reader's text kept only
// where it is the one detail there is.

#include "engine/ArchiveReasons.h"
#include "platform/SystemReason.h"

#include <QTest>

#include <cerrno>

// Each slot compares the whole sentence built from one file name, the reader's error number and
// the reader's text.
class ArchiveReasonsTest : public QObject
{
    Q_OBJECT

private slots:
    void damaged_data();
    void damaged();
    void unreadable_data();
    void unreadable();
};

// A real system errno such as EIO gives the system's own reason, and the reader's text is dropped.
// For -1, 0 or EILSEQ the reader's text decides between the damaged, encrypted and unknown-method
// sentences. The text is added in brackets only after the truncated-header and unknown-method
// sentences.
void ArchiveReasonsTest::damaged_data()
{
    QTest::addColumn<int>("readerErrno");
    QTest::addColumn<QByteArray>("readerText");
    QTest::addColumn<QString>("message");

    const QString damaged = QStringLiteral("Архив «a.7z» повреждён или записан не до конца. Скин не добавлен.");
    const QString encrypted
        = QStringLiteral("Архив «a.7z» зашифрован паролем, а Lumeno не читает зашифрованные архивы: "
                         "распакуйте его архиватором и добавьте папку скина. Скин не добавлен.");
    QTest::newRow("a disk error while reading") << EIO << QByteArray("Read error")
                                                << QStringLiteral("Не удалось дочитать архив «a.7z»: ")
            + platform::systemReason(EIO) + QStringLiteral(". Скин не добавлен.");
    QTest::newRow("cut short, the reader's detail kept")
        << -1 << QByteArray("Truncated ZIP file header") << damaged + QStringLiteral("\n(Truncated ZIP file header)");
    // An empty text is passed as a null pointer, and then nothing is added after the damaged
    // sentence.
    QTest::newRow("damaged without a text") << 0 << QByteArray() << damaged;
    QTest::newRow("encrypted headers") << EILSEQ
                                       << QByteArray("The archive header is encrypted, but currently not "
                                                     "supported")
                                       << encrypted;
    // A passphrase request with -1 gets the same sentence as encrypted headers with EILSEQ, and in
    // both rows the reader's text is left out.
    QTest::newRow("a passphrase asked for") << -1 << QByteArray("Passphrase required for this entry") << encrypted;
    QTest::newRow("a method the reader lacks")
        << EILSEQ << QByteArray("Unsupported ZIP compression method (9: deflation-64-bit)")
        << QStringLiteral("Архив «a.7z» сжат способом, которого Lumeno не знает: распакуйте его архиватором и "
                          "добавьте папку скина. Скин не добавлен.\n(Unsupported ZIP compression method (9: "
                          "deflation-64-bit))");
}

void ArchiveReasonsTest::damaged()
{
    QFETCH(int, readerErrno);
    QFETCH(QByteArray, readerText);
    QFETCH(QString, message);
    // An empty readerText becomes nullptr, so damagedMessage must accept a missing text.
    QCOMPARE(engine::ArchiveReasons::damagedMessage(QStringLiteral("a.7z"), readerErrno,
                                                    readerText.isEmpty() ? nullptr : readerText.constData()),
             message);
}

// EACCES gives the system reason followed by a full stop. An unrecognized format gives the
// not-an-archive sentence alone, and a cut-short stream gives the same sentence plus the reader's
// text in brackets.
void ArchiveReasonsTest::unreadable_data()
{
    QTest::addColumn<int>("readerErrno");
    QTest::addColumn<QByteArray>("readerText");
    QTest::addColumn<QString>("message");

    const QString start = QStringLiteral("Не удалось прочитать архив «a.zip»: ");
    const QString notAnArchive = start + QStringLiteral("это не архив zip, rar, 7z или tar, или он повреждён.");
    QTest::newRow("no rights") << EACCES << QByteArray("Failed to open 'a.zip'")
                               << start + platform::systemReason(EACCES) + QLatin1Char('.');
    QTest::newRow("not an archive, nothing to add")
        << EILSEQ << QByteArray("Unrecognized archive format") << notAnArchive;
    QTest::newRow("a compressed stream cut short")
        << -1 << QByteArray("truncated gzip input") << notAnArchive + QStringLiteral("\n(truncated gzip input)");
}

void ArchiveReasonsTest::unreadable()
{
    QFETCH(int, readerErrno);
    QFETCH(QByteArray, readerText);
    QFETCH(QString, message);
    // Here every row has a text and constData is passed as it is, so no null text is tested for
    // unreadableMessage.
    QCOMPARE(engine::ArchiveReasons::unreadableMessage(QStringLiteral("a.zip"), readerErrno, readerText.constData()),
             message);
}

QTEST_GUILESS_MAIN(ArchiveReasonsTest)
#include "tst_archivereasons.moc"
