#include "engine/WineRegistry.h"

#include <QHash>
#include <QRegularExpression>

#include <cstring>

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

namespace {

// Where the next line that opens a key ('[' first on it) starts, at or after `from`; the file's
// size when none does. Value lines, the most of the file, are passed over by memchr.
qsizetype nextKey(QByteArrayView file, qsizetype from)
{
    while (from < file.size()) {
        const void *found = std::memchr(file.data() + from, '[', size_t(file.size() - from));
        if (!found)
            break;
        const qsizetype at = static_cast<const char *>(found) - file.data();
        if (at == 0 || file[at - 1] == '\n')
            return at;
        from = at + 1;
    }
    return file.size();
}

// The line that starts at `start`, without its end.
QByteArrayView lineAt(QByteArrayView file, qsizetype start)
{
    const void *end = std::memchr(file.data() + start, '\n', size_t(file.size() - start));
    return file.sliced(start, end ? static_cast<const char *>(end) - file.data() - start : file.size() - start);
}

QString keyName(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line);
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    return unescape(QStringView(text).mid(1, close > 0 ? close - 1 : text.size() - 1));
}

} // namespace

QStringList qipFolders(const QByteArray &registryFile)
{
    const QByteArrayView file(registryFile);
    EntryCollector collector;
    qsizetype at = nextKey(file, 0);
    while (at < file.size()) {
        const QByteArrayView key = lineAt(file, at);
        at += key.size() + 1;
        // Most keys are no uninstall entry: a look at the bytes tells, before any decoding.
        if (!mentionsUninstall(key)) {
            at = nextKey(file, at);
            continue;
        }
        collector.startKey(keyName(key.trimmed()));
        while (at < file.size() && file[at] != '[') {
            const QByteArrayView line = lineAt(file, at);
            at += line.size() + 1;
            if (line.trimmed().startsWith('"'))
                collector.value(QString::fromUtf8(line.trimmed()));
        }
    }
    return collector.folders();
}

} // namespace engine::WineRegistry
