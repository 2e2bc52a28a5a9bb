/*
 * Collects a command's results in two ways at once: say and warn print escaped lines at once
 * unless JSON was asked for, while set and append fill one JSON object that only finish prints,
 * adding the command, the exit code and any error. finish belongs last, since lines already
 * printed cannot be taken back and fields set after it are never shown.
 */
#include "cli/Output.h"

#include "cli/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushing after every write keeps lines sent to standard output and standard error in the
    // order they were written when both reach one terminal.
    std::fflush(stream);
}

} // namespace

void Output::say(const QString &text, const QStringList &strangers)
{
    if (!m_json)
        write(stdout, terminalSafeMessage(text, strangers).toUtf8() + '\n');
}

void Output::warn(const QString &text, const QStringList &strangers)
{
    if (!m_json)
        write(stderr, terminalSafeMessage(text, strangers).toUtf8() + '\n');
}

void Output::set(const QString &field, const QJsonValue &value)
{
    m_document.insert(field, value);
}

void Output::append(const QString &field, const QJsonValue &value)
{
    // A field not yet set, or holding something other than an array, reads as an empty array, so
    // the first append starts a new one.
    QJsonArray array = m_document.value(field).toArray();
    array.append(value);
    m_document.insert(field, array);
}

int Output::finish(ExitCode code, const QString &error, const QStringList &strangers)
{
    if (m_json) {
        QJsonObject document = m_document;
        if (!m_command.isEmpty())
            document.insert(QStringLiteral("command"), m_command);
        document.insert(QStringLiteral("exitCode"), int(code));
        if (!error.isEmpty())
            document.insert(QStringLiteral("error"), error);
        write(stdout, QJsonDocument(document).toJson(QJsonDocument::Indented));
    } else if (!error.isEmpty()) {
        write(stderr, terminalSafeMessage(error, strangers).toUtf8() + '\n');
    }
    return int(code);
}
