#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

// The error a platform operation raises when it cannot do its job. Its message is
// what the user reads in the exception display, so it names the file or value concerned.
class Error : public std::exception
{
public:
    explicit Error(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace platform
