#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The skins installed in QIP's skin directory: every folder there but the staging folder and
// hidden ones.
namespace engine {

inline const QString StockSkinName = QStringLiteral("ICQ5");

struct InstalledSkin
{
    QString name; // the folder's name
    QString folder; // its native path
    qint64 size = 0; // bytes in its files, sub-folders included
    int files = 0;
    bool current = false; // named by the first line of current.cfg
    bool stock = false; // ICQ5, whose smilies every other skin takes
    QString contactListPicture; // native path of its clbg.bmp, empty when it has none
};

// The skin's marks as the program shows them: «текущий», «стандартный», or none.
QStringList installedMarks(const InstalledSkin &skin);

// The installed skins of the QIP root `root`, ordered by name without regard to letter case.
QList<InstalledSkin> installedSkins(const QString &root);

// QIP's current skin: the first line of current.cfg, empty when there is none or it is unreadable.
QString currentSkinName(const QString &root);

// The installed skin of `root` named `name` (letter case as QIP ignores it), or none; its size and
// file count are not measured (they stay 0).
std::optional<InstalledSkin> findInstalledSkin(const QString &root, const QString &name);

} // namespace engine
