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
    static const QRegularExpression pattern(
        QStringLiteral("^\"((?:[^\"\\\\]|\\\\.)*)\"=(?:str\\(2\\):)?\"(.*)\"\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    name = unescape(match.capturedView(1)).toLower();
    value = unescape(match.capturedView(2));
    return true;
}

bool mentionsUninstall(QByteArrayView key)
{
    static const char word[] = "\\\\uninstall\\\\";
    const qsizetype length = sizeof word - 1;
    for (qsizetype i = 0; i + length <= key.size(); ++i)
        if (key[i] == '\\' && (key[i + 2] | 0x20) == 'u' && qstrnicmp(key.data() + i, length, word, length) == 0)
            return true;
    return false;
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
    bool inEntry = false;
    for (qsizetype start = 0; start < registryFile.size();) {
        qsizetype end = registryFile.indexOf('\n', start);
        if (end < 0)
            end = registryFile.size();
        const QByteArrayView raw = QByteArrayView(registryFile).sliced(start, end - start).trimmed();
        start = end + 1;
        if (raw.startsWith('[')) {
            // Most keys are no uninstall entry: a look at the bytes tells, before any decoding.
            inEntry = mentionsUninstall(raw);
            const QString line = inEntry ? QString::fromUtf8(raw) : QString();
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            collector.startKey(inEntry ? unescape(QStringView(line).mid(1, close > 0 ? close - 1 : line.size() - 1))
                                       : QString());
        } else if (inEntry && raw.startsWith('"')) {
            collector.value(QString::fromUtf8(raw));
        }
    }
    return collector.folders();
}

} // namespace engine::WineRegistry
