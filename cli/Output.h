#pragma once

#include "cli/ExitCode.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>

// What a command tells: for a person, Russian lines on standard output as the work goes on and
// the reason of a failure on standard error; with --json, one JSON document on standard output
// at the end, with English field names, "command", "exitCode" and, on a failure, "error".
class Output
{
public:
    explicit Output(bool json)
        : m_json(json)
    {
    }

    bool json() const { return m_json; }
    void setCommand(const QString &command) { m_command = command; }

    // Lines for a person, quoting `strangers` from outside (shown escaped); nothing with --json.
    void say(const QString &text, const QStringList &strangers = {});
    // A remark for a person on standard error, quoting `strangers`; nothing with --json.
    void warn(const QString &text, const QStringList &strangers = {});
    // A field of the JSON document; nothing for a person.
    void set(const QString &field, const QJsonValue &value);
    // Appends to a JSON array field.
    void append(const QString &field, const QJsonValue &value);

    // Ends the command with `code`: prints the JSON document, or for a person `error` (when not
    // empty, quoting `strangers`) on standard error. Returns the exit status.
    int finish(ExitCode code, const QString &error = QString(), const QStringList &strangers = {});

private:
    bool m_json;
    QString m_command;
    QJsonObject m_document;
};

// The name --json gives a value of an enumeration; `names` lists them in the enumeration's order.
template <typename Enum, std::size_t Count> QString jsonName(Enum value, const char *const (&names)[Count])
{
    const auto index = std::size_t(value);
    return index < Count ? QString::fromLatin1(names[index]) : QString();
}
