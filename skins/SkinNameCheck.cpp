/*
 * Turns isUsableSkinName's verdict into what the user meets. One message text serves two kinds of
 * caller: those that abort get it as a thrown platform::Error, and those that return early get it
 * in a box along with a true result.
 */
#include "skins/SkinNameCheck.h"

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "skins/SkinPaths.h"

QString unusableSkinNameMessage(const QString &name)
{
    return QStringLiteral("Имя скина '") + name
        + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                         "и оно не может состоять из одних точек.\n"
                         "Выберите скин из выпадающего списка.");
}

void requireUsableSkinName(const QString &name)
{
    if (!isUsableSkinName(name))
        throw platform::Error(unusableSkinNameMessage(name));
}

bool refuseUnusableSkinName(const QString &name)
{
    if (isUsableSkinName(name))
        return false;
    platform::showMessage(unusableSkinNameMessage(name));
    return true;
}
