#include "engine/WineRegistry.h"

#include <QHash>
#include <QRegularExpression>

namespace engine::WineRegistry {

QString unescape(QStringView quoted)
{
    QString text;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c != QLatin1Char('\\') || i + 1 == quoted.size()) {
            text.append(c);
            continue;
        }
        const QChar next = quoted[++i];
        if (next == QLatin1Char('n')) {
            text.append(QLatin1Char('\n'));
        } else if (next == QLatin1Char('t')) {
            text.append(QLatin1Char('\t'));
        } else if (next == QLatin1Char('x')) {
            qsizetype end = i + 1;
            while (end < quoted.size() && end < i + 5 && isxdigit(quoted[end].toLatin1()))
                ++end;
            text.append(QChar(quoted.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
        } else {
            text.append(next);
        }
    }
    return text;
}

namespace {

bool isUninstallEntry(const QString &key)
{
    static const QRegularExpression entry(
        QStringLiteral("^(?:.*\\\\)?software\\\\(?:wow6432node\\\\)?microsoft\\\\windows\\\\currentversion\\\\"
                       "uninstall\\\\[^\\\\]+$"),
        QRegularExpression::CaseInsensitiveOption);
    return entry.match(key).hasMatch();
}

bool namesQip(const QString &displayName)
{
    static const QRegularExpression qip(QStringLiteral("\\bqip\\b"), QRegularExpression::CaseInsensitiveOption);
    return qip.match(displayName).hasMatch();
}

// "C:\Program Files\QIP\qip.exe",0  or  "C:\...\uninst.exe" /S  or  C:\QIP\uninst.exe
QString folderOfCommand(const QString &command)
{
    QString path = command.trimmed();
    if (path.startsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.indexOf(QLatin1Char('"'), 1) - 1);
    } else {
        const qsizetype exe = path.indexOf(QStringLiteral(".exe"), 0, Qt::CaseInsensitive);
        if (exe >= 0)
            path.truncate(exe + 4);
        const qsizetype comma = path.lastIndexOf(QLatin1Char(','));
        if (comma > path.lastIndexOf(QLatin1Char('\\')))
            path.truncate(comma);
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash > 0 ? path.left(slash) : QString();
}

QString folderOfEntry(const QHash<QString, QString> &values)
{
    QString folder = values.value(QStringLiteral("installlocation")).trimmed();
    if (folder.startsWith(QLatin1Char('"')) && folder.endsWith(QLatin1Char('"')) && folder.size() >= 2)
        folder = folder.mid(1, folder.size() - 2);
    if (folder.isEmpty())
        folder = folderOfCommand(values.value(QStringLiteral("displayicon")));
    if (folder.isEmpty())
        folder = folderOfCommand(values.value(QStringLiteral("uninstallstring")));
    while (folder.endsWith(QLatin1Char('\\')) && folder.size() > 3)
        folder.chop(1);
    return folder;
}

// "Name"="text" or "Name"=str(2):"text": the name in lower case and the text, or nothing.
bool parseValue(const QString &line, QString &name, QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\"((?:[^\"\\\\]|\\\\.)*)\"=(?:str\\(2\\):)?\"(.*)\"\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    name = unescape(match.capturedView(1)).toLower();
    value = unescape(match.capturedView(2));
    return true;
}

class EntryCollector
{
public:
    void startKey(const QString &key)
    {
        finish();
        m_inEntry = isUninstallEntry(key);
    }
    void value(const QString &line)
    {
        QString name, text;
        if (m_inEntry && parseValue(line, name, text))
            m_values.insert(name, text);
    }
    QStringList folders()
    {
        finish();
        return m_folders;
    }

private:
    void finish()
    {
        if (m_inEntry && namesQip(m_values.value(QStringLiteral("displayname")))) {
            const QString folder = folderOfEntry(m_values);
            if (!folder.isEmpty() && !m_folders.contains(folder, Qt::CaseInsensitive))
                m_folders.append(folder);
        }
        m_values.clear();
        m_inEntry = false;
    }

    bool m_inEntry = false;
    QHash<QString, QString> m_values;
    QStringList m_folders;
};

} // namespace

QStringList qipFolders(const QByteArray &registryFile)
{
    EntryCollector collector;
    for (const QByteArray &raw : registryFile.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.lastIndexOf(QLatin1Char(']'));
            collector.startKey(unescape(QStringView(line).mid(1, end > 0 ? end - 1 : line.size() - 1)));
        } else if (line.startsWith(QLatin1Char('"'))) {
            collector.value(line);
        }
    }
    return collector.folders();
}

} // namespace engine::WineRegistry
