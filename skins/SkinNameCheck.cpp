#include "skins/SkinNameCheck.h"

#include "platform/Dialogs.h"
#include "skins/SkinPaths.h"

bool refuseUnusableSkinName(const QString &name)
{
    if (isUsableSkinName(name))
        return false;
    platform::showMessage(QStringLiteral("Имя скина '") + name
                          + QStringLiteral("' не подходит: в имени папки скина не может быть знаков \\ и /, "
                                           "и оно не может состоять из одних точек.\n"
                                           "Выберите скин из выпадающего списка."));
    return true;
}
