/*
 * Turns the archive reader's error number and text into the message shown when adding a skin
 * fails. unreadableMessage covers an archive that cannot be opened, and damagedMessage covers
 * reading that stops partway. Both first ask isSystemError whether the number is the system's; if
 * so, the reader's text is ignored and platform::systemReason words the cause. Otherwise
 * damagedMessage tests the text for encryption first, then for an unsupported method, and falls
 * back to damage. detail adds the reader's own text where a sentence is generic.
 */
#include "engine/ArchiveReasons.h"

#include "platform/SystemReason.h"

#include <cerrno>

namespace engine::ArchiveReasons {

namespace {

// The reader's own numbers for a file it cannot make sense of, for a misuse and for anything
// else; every other positive number is the system's.
bool isSystemError(int readerErrno)
{
    // Zero and negative numbers are not the system's either, so they fall through to the reader's
    // text. For example, ENOENT gives true, while EILSEQ and EINVAL give false.
    return readerErrno > 0 && readerErrno != EILSEQ && readerErrno != EINVAL;
}

bool mentions(const QString &text, const char *word)
{
    // The match is a case-insensitive substring test, so "Encrypted entry" matches "encrypt".
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool isEncryption(const QString &text)
{
    return mentions(text, "encrypt") || mentions(text, "passphrase") || mentions(text, "password");
}

bool isUnsupported(const QString &text)
{
    return mentions(text, "unsupported") || mentions(text, "not supported");
}

QString detail(const QString &text)
{
    // An empty or null reader text adds nothing, so no empty parentheses appear; otherwise the
    // text goes on its own line.
    return text.isEmpty() ? QString() : QStringLiteral("\n(") + text + QLatin1Char(')');
}

} // namespace

QString unreadableMessage(const QString &source, int readerErrno, const char *readerText)
{
    const QString start = QStringLiteral("Не удалось прочитать архив «") + source + QStringLiteral("»: ");
    if (isSystemError(readerErrno))
        return start + platform::systemReason(readerErrno) + QLatin1Char('.');
    // A null readerText yields an empty QString here, so detail adds nothing.
    const QString text = QString::fromUtf8(readerText);
    const QString sentence = start + QStringLiteral("это не архив zip, rar, 7z или tar, или он повреждён.");
    // The reader's text only repeats the sentence for a file it does not recognise.
    return readerErrno == EILSEQ ? sentence : sentence + detail(text);
}

QString damagedMessage(const QString &source, int readerErrno, const char *readerText)
{
    const QString text = QString::fromUtf8(readerText);
    const QString archive = QStringLiteral("Архив «") + source + QStringLiteral("» ");
    const QString notAdded = QStringLiteral(" Скин не добавлен.");
    if (isSystemError(readerErrno))
        return QStringLiteral("Не удалось дочитать архив «") + source + QStringLiteral("»: ")
            + platform::systemReason(readerErrno) + QLatin1Char('.') + notAdded;
    // Encryption is tested before the unsupported method, so "Encryption is not supported" gets
    // the encryption sentence, which carries no detail.
    if (isEncryption(text))
        return archive
            + QStringLiteral("зашифрован паролем, а Lumeno не читает зашифрованные архивы: распакуйте его "
                             "архиватором и добавьте папку скина.")
            + notAdded;
    if (isUnsupported(text))
        return archive
            + QStringLiteral("сжат способом, которого Lumeno не знает: распакуйте его архиватором и добавьте папку "
                             "скина.")
            + notAdded + detail(text);
    return archive + QStringLiteral("повреждён или записан не до конца.") + notAdded + detail(text);
}

} // namespace engine::ArchiveReasons
