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
        // A lone backslash at the very end is kept as it is.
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
            // Up to four hex digits follow the x. For \x41 the digits stop at end = i + 3, 'A' is
            // appended, and i is set so that the loop's ++i lands just after them.
            while (end < quoted.size() && end < i + 5 && isxdigit(quoted[end].toLatin1()))
                ++end;
            text.append(QChar(quoted.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
        } else {
            // Any other escaped character, such as a backslash or a quote, stands for itself.
            text.append(next);
        }
    }
    return text;
}

namespace {

bool isUninstallEntry(const QString &key)
{
    // Matches a key whose last component sits directly under ...\Uninstall, with any hive prefix
    // before Software; keys nested deeper inside an entry do not match.
    static const QRegularExpression entry(
        QStringLiteral("^(?:.*\\\\)?software\\\\(?:wow6432node\\\\)?microsoft\\\\windows\\\\currentversion\\\\"
                       "uninstall\\\\[^\\\\]+$"),
        QRegularExpression::CaseInsensitiveOption);
    return entry.match(key).hasMatch();
}

bool namesQip(const QString &displayName)
{
    // \b keeps names such as "qipx" out, while "My QIP" matches.
    static const QRegularExpression qip(QStringLiteral("\\bqip\\b"), QRegularExpression::CaseInsensitiveOption);
    return qip.match(displayName).hasMatch();
}

// "C:\Program Files\QIP\qip.exe",0  or  "C:\...\uninst.exe" /S  or  C:\QIP\uninst.exe
QString folderOfCommand(const QString &command)
{
    QString path = command.trimmed();
    // A quoted command keeps what lies between the quotes; with no closing quote, indexOf gives -1
    // and mid takes the rest of the string.
    if (path.startsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.indexOf(QLatin1Char('"'), 1) - 1);
    } else {
        // Unquoted, the path ends after the first .exe; with no .exe, "C:\QIP\skin.ico,0" loses
        // the comma that follows its last backslash and becomes "C:\QIP\skin.ico".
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
    // Trailing backslashes go, but a drive root such as "C:\" (three characters) keeps its own.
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

class EntryCollector
{
public:
    void startKey(const QString &key)
    {
        // Closing the previous key first lets its values be judged before the new key's values
        // arrive.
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
        // Closes the last key, which no later startKey would close.
        finish();
        return m_folders;
    }

private:
    void finish()
    {
        if (m_inEntry && namesQip(m_values.value(QStringLiteral("displayname")))) {
            const QString folder = folderOfEntry(m_values);
            // Each folder is kept once, compared without letter case, in the order first seen.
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

// Where "\\uninstall\\" (as the file escapes the key's separators; any letter case) next
// occurs at or after `from`, or -1. A prefix's registry is megabytes, with its uninstall
// entries in a few places: its 'u' and last 'l' are looked for 16 places at a time, and only
// where both stand is the word compared.
qsizetype nextUninstall(QByteArrayView file, qsizetype from)
{
    static constexpr char Word[] = "\\\\uninstall\\\\";
    // U and L are the offsets of the 'u' and of the last 'l' in the word, which begins with two
    // backslashes.
    constexpr qsizetype Length = sizeof Word - 1, U = 2, L = 10, Lanes = 16;
    using Bytes = unsigned char __attribute__((vector_size(Lanes)));
    const auto matches = [&](qsizetype at) {
        return at + Length <= file.size() && qstrnicmp(file.data() + at, Length, Word, Length) == 0;
    };
    qsizetype at = from;
    // Each pass tests 16 start positions at once: lane k compares the byte at at+k+2 with 'u' and
    // the byte at at+k+10 with 'l', and OR-ing 0x20 folds upper case. Candidates are then
    // confirmed by matches, and the tail is left to the byte loop below.
    for (; at + L + Lanes <= file.size(); at += Lanes) {
        Bytes u, l;
        std::memcpy(&u, file.data() + at + U, Lanes);
        std::memcpy(&l, file.data() + at + L, Lanes);
        const auto both = ((u | 0x20) == 'u') & ((l | 0x20) == 'l');
        // The 16 lane results are read as two 64-bit halves, so that a single test skips a block
        // with no candidate.
        quint64 halves[2];
        std::memcpy(halves, &both, sizeof halves);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (qsizetype lane = 0; lane < Lanes; ++lane)
            if (both[lane] && matches(at + lane))
                return at + lane;
    }
    for (; at + Length <= file.size(); ++at)
        if (matches(at))
            return at;
    return -1;
}

qsizetype lineStart(QByteArrayView file, qsizetype at)
{
    while (at > 0 && file[at - 1] != '\n')
        --at;
    return at;
}

// The line that starts at `start`, without its end.
QByteArrayView lineAt(QByteArrayView file, qsizetype start)
{
    const void *end = std::memchr(file.data() + start, '\n', size_t(file.size() - start));
    // Without a newline, the line runs to the end of the file.
    return file.sliced(start, end ? static_cast<const char *>(end) - file.data() - start : file.size() - start);
}

QString keyName(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line);
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    // Takes the text between '[' and the last ']', or the rest of the line when there is no ']';
    // unescape turns each doubled backslash of the key name into one.
    return unescape(QStringView(text).mid(1, close > 0 ? close - 1 : text.size() - 1));
}

} // namespace

QStringList qipFolders(const QByteArray &registryFile)
{
    const QByteArrayView file(registryFile);
    EntryCollector collector;
    qsizetype hit = nextUninstall(file, 0);
    while (hit >= 0) {
        // Only a line that opens a key names one; a value may hold the word too.
        const qsizetype start = lineStart(file, hit);
        if (file[start] != '[') {
            hit = nextUninstall(file, hit + 1);
            continue;
        }
        const QByteArrayView key = lineAt(file, start);
        // at moves past the key line and its newline; values are read until a line that begins
        // with '[' opens the next key.
        qsizetype at = start + key.size() + 1;
        collector.startKey(keyName(key.trimmed()));
        while (at < file.size() && file[at] != '[') {
            const QByteArrayView line = lineAt(file, at);
            at += line.size() + 1;
            // Only lines that start with a quoted name can be values; blank and other lines are
            // skipped.
            if (line.trimmed().startsWith('"'))
                collector.value(QString::fromUtf8(line.trimmed()));
        }
        // The search resumes after this key's values, so a hit inside them is not examined again.
        hit = nextUninstall(file, at);
    }
    return collector.folders();
}

} // namespace engine::WineRegistry
