#include "platform/Registry.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "platform/SafeFile.h"

#include <QDateTime>
#include <QTemporaryDir>

// The key is a group of one per-user INI file. A value counts as a string when QSettings reads
// it back as a QString: every plain INI text, an empty one included; "@ByteArray(...)",
// "@Variant(...)", "@Invalid()" and an unquoted comma-separated list ("a, b") are other types.
//
// QSettings reads the store but does not write it. Its writer goes through QSaveFile,
// which in Qt 6.4 renames a file cut short by a full disk or a size limit over the old one and
// reports success; and all QSettings of one file share one copy of it in memory, so a change
// that failed to reach the disk would still be seen by the next accessor and written out by a
// later one. So QSettings lays out the new text in a scratch file, the text is checked whole,
// and the store is replaced by the platform's whole-file replacement.

namespace platform {
namespace {

QString g_storeFile;

// A settings store holds a few short values. A file far larger than that is not ours to parse:
// reading it would hold the program up and stay in memory for the whole run.
constexpr qint64 MaxStoreSize = 1024 * 1024;

bool storeIsReadable(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (!info.exists())
        return true; // a first start: every value absent, the first write creates the file
    return info.isFile() && info.isReadable() && info.size() <= MaxStoreSize;
}

// Every value comes out as one "key=value" line (line breaks in values are escaped), under
// "[section]" lines; the text ends with a line break unless it is empty.
bool isWholeIniText(const QByteArray &text, qsizetype valueCount)
{
    if (text.isEmpty())
        return valueCount == 0;
    if (!text.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = text.split('\n');
    const auto valueLines = std::count_if(
        lines.begin(), lines.end(), [](const QByteArray &line) { return !line.isEmpty() && !line.startsWith('['); });
    return valueLines == valueCount;
}

// The store's text holding `values`, as QSettings writes it.
std::optional<QByteArray> iniText(const QVariantMap &values)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const QString file = scratch.filePath(QStringLiteral("store.ini"));
    qsizetype valueCount = 0;
    {
        QSettings writer(file, QSettings::IniFormat);
        for (auto value = values.begin(); value != values.end(); ++value)
            writer.setValue(value.key(), value.value());
        // Keys from a damaged file may fold together once QSettings tidies them ("a//b/").
        valueCount = writer.allKeys().size();
        writer.sync();
        if (writer.status() != QSettings::NoError)
            return std::nullopt;
    }
    QByteArray text;
    if (valueCount == 0)
        return text; // QSettings writes no file for no values
    if (!readFileContents(file, &text) || !isWholeIniText(text, valueCount))
        return std::nullopt;
    return text;
}

// QSettings notices a changed file by its size and modification time (to the millisecond).
// A rewrite to the same size within the same millisecond is moved on by one, so that no
// accessor keeps the old values.
void makeChangeNoticeable(const QString &file, const QFileInfo &before)
{
    const QFileInfo after(file);
    if (before.exists() && after.size() == before.size() && after.lastModified() == before.lastModified()) {
        QFile touched(file);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(before.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    }
}

bool replaceStore(const QString &file, const QVariantMap &values)
{
    const std::optional<QByteArray> text = iniText(values);
    const QFileInfo before(file);
    if (!text || !QDir().mkpath(before.absolutePath()) || !replaceFileContents(file, *text))
        return false;
    makeChangeNoticeable(file, before);
    return true;
}

} // namespace

Registry::Registry() = default;
Registry::~Registry() = default;

void Registry::setStoreFile(const QString &nativeFile)
{
    g_storeFile = nativeFile;
}

QString Registry::storeFile()
{
    return g_storeFile;
}

bool Registry::openKey(const QString &keyPath, bool canCreate)
{
    closeKey();
    if (!storeIsReadable(g_storeFile))
        return false;
    m_store = std::make_unique<QSettings>(g_storeFile, QSettings::IniFormat);
    m_group = QString(keyPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!canCreate) {
        // Without creation the key must already hold something.
        const QStringList keys = m_store->allKeys();
        const QString prefix = valueKey(QString());
        if (std::none_of(keys.begin(), keys.end(), [&](const QString &key) { return key.startsWith(prefix); }))
            closeKey();
    }
    return m_store != nullptr;
}

void Registry::closeKey()
{
    m_store.reset();
    m_group.clear();
}

bool Registry::valueExists(const QString &name) const
{
    return m_store && m_store->contains(valueKey(name));
}

QString Registry::readString(const QString &name) const
{
    if (!valueExists(name))
        return {};
    const QVariant value = m_store->value(valueKey(name));
    if (value.typeId() != QMetaType::QString)
        throw Error(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

void Registry::writeString(const QString &name, const QString &value)
{
    if (!m_store || !store(name, value))
        throw Error(QStringLiteral("Failed to set data for '%1'").arg(name));
}

bool Registry::deleteValue(const QString &name)
{
    return valueExists(name) && store(name, std::nullopt);
}

QString Registry::valueKey(const QString &name) const
{
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

bool Registry::store(const QString &name, const std::optional<QVariant> &value)
{
    const QString key = valueKey(name);
    m_store->sync(); // take in what changed on disk since the key was opened
    QVariantMap values;
    for (const QString &existing : m_store->allKeys()) {
        if (!existing.isEmpty()) // a damaged file can yield one; QSettings takes none
            values.insert(existing, m_store->value(existing));
    }
    if (value)
        values.insert(key, *value);
    else
        values.remove(key);
    const bool stored = replaceStore(g_storeFile, values);
    m_store->sync();
    return stored;
}

} // namespace platform
