// Installing the chosen skin into QIP's skin directory: its folders, four copies each
// reported in a box, and, with automatic activation on, QIP's current.cfg.

#include "app/Unit2.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/TextList.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"
#include "skins/CopyFiles.h"
#include "skins/InstallUndo.h"
#include "skins/SkinNameCheck.h"
#include "skins/SkinPaths.h"

#include <QTextBlock>

namespace {

QString installationFailed(const QString &skin)
{
    return QStringLiteral("При установке скина ") + skin
        + QStringLiteral(" произошла ошибка.\nВозможно скин не установленн.\n\n"
                         "Проверте правильность имя папки скина.\n"
                         "Подробнее об установке скинов, вы можете прочитать в справке программы.");
}

void copyAndReport(const QString &sourceMask, const QString &destination, const QString &done, const QString &failed)
{
    platform::showMessage(CopyFiles(sourceMask, destination, true) == 0 ? done : failed);
}

// The lines of the current-skin record. A record never filled since start-up (no skin chosen
// yet in this run) is made from the skin name, so QIP is not handed an empty current.cfg.
QStringList currentSkinRecord(const QPlainTextEdit *memo, const QString &skin)
{
    if (memo->document()->isEmpty())
        return {skin, QStringLiteral("1")};
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The undo record of one installation: written whole before the first change (when it cannot
// be, the installation goes on without a way back, as it always did), and forgotten at the end,
// however the installation ends, when nothing it covers has changed: current.cfg that could not
// be written, copies that all failed, the same skin installed again. Undo then goes to the
// installation before, not to one that never happened.
class UndoRecord
{
public:
    UndoRecord(const QString &root, const QString &skin, const QPlainTextEdit *memo)
    {
        SettingsKey key;
        const bool activation = key.exists(SettingsValue::LoadSkinQIP);
        InstallRecord::write(
            planInstallation(root, skin, activation ? std::optional(currentSkinRecord(memo, skin)) : std::nullopt),
            &m_folder);
    }

    ~UndoRecord()
    {
        if (!m_folder.isEmpty())
            InstallRecord::discardIfUnchanged(m_folder);
    }

    UndoRecord(const UndoRecord &) = delete;
    UndoRecord &operator=(const UndoRecord &) = delete;

private:
    QString m_folder;
};

} // namespace

void TForm2::Button2Click()
{
    // Nothing can change the root or the name while the result boxes are modal: read them once.
    const QString root = Edit1->text();
    const QString skin = ComboBox1->currentText();
    if (skin.trimmed().isEmpty()) {
        platform::showMessage(QStringLiteral("Скин не выбран.\nВыберите скин из выпадающего списка "
                                             "и нажмите 'Установить' ещё раз."));
        return;
    }
    if (refuseUnusableSkinName(skin))
        return;
    // A typed name of no package (an installed skin's, say) would get a new folder, or base
    // images over that skin's own pictures: nothing is written for it.
    if (!platform::isFolder(SkinPath::packageFile(root, skin, QString()))) {
        platform::showMessage(installationFailed(skin));
        return;
    }
    const UndoRecord record(root, skin, Memo2);

    GroupBox9->setTitle(QStringLiteral("Запущен процесс установки скина"));
    ProgressBar1->setValue(10);
    {
        SettingsKey key;
        playCue(key, DataPath::Click);
        if (key.exists(SettingsValue::LoadSkinQIP))
            platform::saveTextLines(SkinPath::skinDirectory(root) + QStringLiteral("\\current.cfg"),
                                    currentSkinRecord(Memo2, skin));
    }

    TextTable table;
    Label8->setText(table.text(QStringLiteral("Help"), QStringLiteral("3")));

    const QString skinFolder = SkinPath::skinDirectory(root) + QLatin1Char('\\') + skin;
    const QString stockSmilies = SkinPath::skinDirectory(root) + QStringLiteral("\\ICQ5\\Smilies");
    platform::createDir(skinFolder);
    platform::createDir(skinFolder + QStringLiteral("\\Smilies"));
    platform::createDir(skinFolder + QStringLiteral("\\Smilies\\Animated"));
    platform::createDir(skinFolder + QStringLiteral("\\Smilies\\Static"));

    // Base images first, so that a package file of the same name replaces its default.
    copyAndReport(DataPath::BaseImages, skinFolder, QStringLiteral("Основные изображения УСТАНОВЛЕННЫ"),
                  QStringLiteral("При установке основных изображений произошла ошибка.\n"
                                 "Возможно остальные изображения не установленны."));
    copyAndReport(stockSmilies + QStringLiteral("\\Animated\\*.*"), skinFolder + QStringLiteral("\\Smilies\\Animated"),
                  QStringLiteral("Анимированные смайлы УСТАНОВЛЕННЫ"),
                  QStringLiteral("При установке анимированных смайлов произошла ошика.\n"
                                 "Возможно смайлы не установленны!"));
    copyAndReport(stockSmilies + QStringLiteral("\\Static\\*.*"), skinFolder + QStringLiteral("\\Smilies\\Static"),
                  QStringLiteral("Смайлы УСТАНОВЛЕННЫ"),
                  QStringLiteral("При установке смайлов произошла ошика.\nВозможно смайлы не установленны!"));

    GroupBox9->setTitle(QStringLiteral("Завершение процесса установки"));
    ProgressBar1->setValue(100);
    copyAndReport(SkinPath::packageFile(root, skin, QStringLiteral("\\*.*")), skinFolder,
                  QStringLiteral("Установка скина ") + skin + QStringLiteral(" прошла УСПЕШНО"),
                  installationFailed(skin));

    showHintKeepingHeading(table.text(QStringLiteral("Help"), QStringLiteral("4")));
    GroupBox9->setTitle(QString());
    ProgressBar1->setValue(0);
}
