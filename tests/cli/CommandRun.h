#pragma once

// Runs the built `lumeno` as a user runs it from a shell without a display: a copy of it (and of
// the `lumeno-full` it hands commands to) in the file environment's program folder (so the text
// table it writes is the test's own), with HOME and the XDG folders inside the test's folder,
// DISPLAY and WAYLAND_DISPLAY unset. The suite's own settings store is the file the command
// reads, so FileEnvironment::setSetting() and setting() see what it sees.

#include "tests/support/FileEnvironment.h"

#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <memory>
#include <optional>
#include <unistd.h>

struct CommandResult
{
    int exitCode = -1;
    QString out;
    QString err;

    // The --json document; a test failure when standard output holds anything else.
    QJsonObject json() const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            QTest::qFail(qPrintable(QStringLiteral("not one JSON document: ") + out), __FILE__, __LINE__);
        return document.object();
    }
};

class CommandRunner
{
public:
    explicit CommandRunner(FileEnvironment &env)
        : m_env(env)
    {
        for (const char *built : {LUMENO_COMMAND, LUMENO_FULL_COMMAND}) {
            const QString copy
                = m_env.programFolder() + QLatin1Char('/') + QFileInfo(QString::fromUtf8(built)).fileName();
            QFile::remove(copy);
            if (!QFile::copy(QString::fromUtf8(built), copy))
                QTest::qFail("cannot copy the built command line", __FILE__, __LINE__);
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
        }
        platform::Registry::setStoreFile(settingsFile());
    }

    QString executable() const { return m_env.programFolder() + QStringLiteral("/lumeno"); }
    QString home() const { return m_env.root() + QStringLiteral("/home"); }
    QString settingsFile() const { return m_env.root() + QStringLiteral("/xdgconfig/Veldrake/Lumeno.ini"); }

    // The runs after this one are made as an ordinary user ("nobody" when the suite runs as
    // root), for whom the permissions of files hold: the test's folders are opened to everyone,
    // its files made readable.
    void runAsOrdinaryUser()
    {
        m_ordinaryUser = true;
        for (const QString &folder : {m_env.root(), m_env.dataHome()}) {
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        }
        QDirIterator it(m_env.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isSymLink())
                continue;
            const QFileDevice::Permissions others = it.fileInfo().isDir()
                ? QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                : QFileDevice::ReadOther;
            QFile::setPermissions(path, QFile::permissions(path) | others);
        }
    }

    // Sets an environment variable of the runs after this one, or with no value unsets it.
    void setVariable(const QString &name, const std::optional<QString> &value) { m_variables[name] = value; }

    // Starts a run without waiting for its end.
    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "PULSE_SERVER"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_env.root() + QStringLiteral("/xdgconfig"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_env.dataHome());
        environment.insert(QStringLiteral("WINEPREFIX"), m_env.winePrefix());
        for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
            if (it.value())
                environment.insert(it.key(), *it.value());
            else
                environment.remove(it.key());
        }
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_env.root());
        if (m_ordinaryUser && ::geteuid() == 0)
            process->setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                    || ::setresuid(65534, 65534, 65534) != 0)
                    ::_exit(126);
            });
        process->start(executable(), arguments);
        process->closeWriteChannel();
        return process;
    }

    CommandResult run(const QStringList &arguments) const
    {
        const std::unique_ptr<QProcess> process = start(arguments);
        CommandResult result;
        if (!process->waitForFinished(120000) || process->exitStatus() != QProcess::NormalExit) {
            QTest::qFail(qPrintable(QStringLiteral("lumeno did not end normally: ") + process->errorString()), __FILE__,
                         __LINE__);
            return result;
        }
        result.exitCode = process->exitCode();
        result.out = QString::fromUtf8(process->readAllStandardOutput());
        result.err = QString::fromUtf8(process->readAllStandardError());
        return result;
    }

private:
    FileEnvironment &m_env;
    bool m_ordinaryUser = false;
    QHash<QString, std::optional<QString>> m_variables;
};
