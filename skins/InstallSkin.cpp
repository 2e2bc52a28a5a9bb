// «Установить»: installs the chosen skin through the engine, with a box for each copy as it
// ends, the progress bar and the group's title following the steps, and, with automatic
// activation on, QIP's current.cfg.

#include "app/Unit2.h"

#include "engine/Installation.h"
#include "engine/OutcomeTexts.h"
#include "engine/SkinNames.h"
#include "platform/Dialogs.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"
#include "settings/TextTable.h"

#include <QTextBlock>

namespace {

// The lines of the current-skin record. A record never filled since start-up (no skin chosen
// yet in this run) is made from the skin name, so QIP is not handed an empty current.cfg.
QStringList currentSkinRecord(const QPlainTextEdit *memo, const QString &skin)
{
    if (memo->document()->isEmpty())
        return engine::currentSkinRecordFor(skin);
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Where the window shows the installation's steps: the group's title and the progress bar as
// it starts and before the package's own files, the hint's heading before the folders, a box
// after each copy.
void showStep(TForm2 *window, const engine::StepReport &report, const QString &skin)
{
    using engine::InstallStep;
    if (report.step == InstallStep::UndoRecord && report.finished) {
        window->GroupBox9->setTitle(QStringLiteral("Запущен процесс установки скина"));
        window->ProgressBar1->setValue(10);
        playCue(DataPath::Click);
    } else if (report.step == InstallStep::Folders && !report.finished) {
        window->Label8->setText(TextTable().text(QStringLiteral("Help"), QStringLiteral("3")));
    } else if (report.step == InstallStep::PackageFiles && !report.finished) {
        window->GroupBox9->setTitle(QStringLiteral("Завершение процесса установки"));
        window->ProgressBar1->setValue(100);
    }
    const QString message = engine::installStepMessage(report.step, report.error == 0, skin);
    if (report.finished && !message.isEmpty())
        platform::showMessage(message);
}

} // namespace

void TForm2::Button2Click()
{
    // Nothing can change the root or the name while the result boxes are modal: read them once.
    const QString root = Edit1->text();
    const QString skin = ComboBox1->currentText();
    switch (engine::whyNotInstallable(root, skin)) {
    case engine::InstallRefusal::NoSkinName:
        platform::showMessage(QStringLiteral("Скин не выбран.\nВыберите скин из выпадающего списка "
                                             "и нажмите 'Установить' ещё раз."));
        return;
    case engine::InstallRefusal::UnusableSkinName:
        platform::showMessage(engine::unusableSkinNameMessage(skin));
        return;
    case engine::InstallRefusal::NoSuchPackage:
        platform::showMessage(engine::installationFailedMessage(skin));
        return;
    case engine::InstallRefusal::None:
        break;
    }

    engine::InstallRequest request{root, skin, std::nullopt};
    if (SettingsKey().exists(SettingsValue::LoadSkinQIP))
        request.currentSkin = currentSkinRecord(Memo2, skin);
    engine::installSkin(request, [this, &skin](const engine::StepReport &report) { showStep(this, report, skin); });

    showHintKeepingHeading(TextTable().text(QStringLiteral("Help"), QStringLiteral("4")));
    GroupBox9->setTitle(QString());
    ProgressBar1->setValue(0);
}
