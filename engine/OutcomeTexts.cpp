/*
 * Builds the user's texts by joining fixed Russian sentences with the given skin name or root;
 * nothing is read or changed.
 */
#include "engine/OutcomeTexts.h"

namespace engine {

QString installStepMessage(InstallStep step, bool done, const QString &skin)
{
    switch (step) {
    case InstallStep::BaseImages:
        return done ? QStringLiteral("Основные изображения УСТАНОВЛЕННЫ")
                    : QStringLiteral("При установке основных изображений произошла ошибка.\n"
                                     "Возможно остальные изображения не установленны.");
    case InstallStep::AnimatedSmilies:
        return done ? QStringLiteral("Анимированные смайлы УСТАНОВЛЕННЫ")
                    : QStringLiteral("При установке анимированных смайлов произошла ошика.\n"
                                     "Возможно смайлы не установленны!");
    case InstallStep::StaticSmilies:
        return done ? QStringLiteral("Смайлы УСТАНОВЛЕННЫ")
                    : QStringLiteral("При установке смайлов произошла ошика.\nВозможно смайлы не установленны!");
    case InstallStep::PackageFiles:
        // A failed copy of the package's own files reuses installationFailedMessage, so both paths
        // show the user the same text.
        return done ? QStringLiteral("Установка скина ") + skin + QStringLiteral(" прошла УСПЕШНО")
                    : installationFailedMessage(skin);
    // Any step other than the four copies yields an empty text.
    default:
        return QString();
    }
}

QString installationFailedMessage(const QString &skin)
{
    return QStringLiteral("При установке скина ") + skin
        + QStringLiteral(" произошла ошибка.\nВозможно скин не установленн.\n\n"
                         "Проверте правильность имя папки скина.\n"
                         "Подробнее об установке скинов, вы можете прочитать в справке программы.");
}

QString qipRootStoredMessage(const QString &root, bool changing)
{
    // A changed root gets the short confirmation; a first setting also tells the user that skins
    // can now be chosen from the list.
    if (changing)
        return QStringLiteral("Путь к главному каталогу QIP'a изменен как '") + root + QLatin1Char('\'');
    return QStringLiteral("Путь к главному каталогу QIP'a установлен как '") + root
        + QStringLiteral("'. \nТеперь вы можете выбрать из выпадающего списка доступные для установки скины.");
}

} // namespace engine
