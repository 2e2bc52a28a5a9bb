// The hint panel at the bottom of the main window and the hints that explain its controls.

#include "app/Unit2.h"

#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"

#include <QTimer>

namespace {

// Shown in Label2 above the hint text: the first heads the hints for controls, the second the
// program's own card.
const QString ControlHeading = QStringLiteral("Подробнее:");
const QString InformationHeading = QStringLiteral("Информация:");

// A control's hint appears only while tips are switched on; otherwise the panel is left as is.
void showControlHint(TForm2 *form, const QString &text)
{
    // The switch is looked up on every call, so turning tips on or off on the settings page takes
    // effect at the next pointer move.
    const SettingsKey key;
    if (key.exists(SettingsValue::Help))
        form->showHint(ControlHeading, text);
}

// Entering one of the large buttons sounds its cue and explains it, each by its own switch.
void showButtonHint(TForm2 *form, const QString &cue, const QString &text)
{
    const SettingsKey key;
    // The cue is played whether tips are on or not; only the hint waits on the Help switch.
    playCue(key, cue);
    if (key.exists(SettingsValue::Help))
        form->showHint(ControlHeading, text);
}

} // namespace

void TForm2::showHint(const QString &heading, const QString &text)
{
    Label2->setText(heading);
    // Split in two, so a caller can change the text while keeping whatever heading is shown.
    showHintKeepingHeading(text);
}

void TForm2::showHintKeepingHeading(const QString &text)
{
    // The panel's picture and heading are shown again here because Timer2Timer hides both.
    Image7->show();
    Label2->show();
    Label8->setText(text);
    Timer2->start(); // restarted: the 30 s count from this hint
}

void TForm2::Timer2Timer()
{
    Image7->hide();
    Label2->hide();
    Label8->setText(QStringLiteral(" "));
    // Stopped, so the panel clears once; the next hint starts the timer again.
    Timer2->stop();
}

void TForm2::Edit1MouseMove()
{
    // Called on each move over the control, and each call restarts Timer2, so the hint stays up
    // while the pointer moves and clears a full interval after it stops.
    showControlHint(this, QStringLiteral("Тут отображаеться путь к главному каталогу программы QIP."));
}

void TForm2::Memo1MouseMove()
{
    showControlHint(this, QStringLiteral("В этом поле отображается краткая информация о скине."));
}

void TForm2::CheckBox1MouseMove()
{
    showControlHint(this,
                    QStringLiteral("Программа может устанавливать скины так, что бы после установки, они "
                                   "прописывали себя текущими скинами программы QIP. Изменять в настройках."));
}

void TForm2::Label21MouseMove()
{
    showControlHint(this, QStringLiteral("Тут отображаются советы. Их можно отключить в настройках программы."));
}

void TForm2::ProgressBar1MouseMove()
{
    showControlHint(this, QStringLiteral("В этой строке отображается прогресс установки скина."));
}

void TForm2::GroupBox1MouseMove()
{
    showControlHint(this, QStringLiteral("Это главное окно программы QIP."));
}

void TForm2::GroupBox2MouseMove()
{
    showControlHint(this, QStringLiteral("Это окно переговоров программы QIP."));
}

void TForm2::Image20MouseMove()
{
    showControlHint(this, QStringLiteral("Это окно загрузки впрограммы."));
}

void TForm2::Image22MouseMove()
{
    showControlHint(this, QStringLiteral("Это высплывающее окно сообщения от пользователей."));
}

void TForm2::Image24MouseMove()
{
    showControlHint(this, QStringLiteral("Это высплывающее окно сервесных сообщений."));
}

void TForm2::Image26MouseMove()
{
    showControlHint(this, QStringLiteral("Это высплывающее окно сообщающее о каких либо неполадках."));
}

void TForm2::Image8MouseMove()
{
    // The program's own card: shown whether tips are on or not.
    showHint(InformationHeading, QStringLiteral("Lumeno (skin) верися 1.5 поможет вам установит скины для QIP."));
}

void TForm2::Button2MouseEnter()
{
    // Unlike the other large buttons, starting the installation has its own transition cue.
    showButtonHint(this, DataPath::Transition, QStringLiteral("Это кнопка запуска установки скинов."));
}

void TForm2::Button3MouseEnter()
{
    showButtonHint(this, DataPath::Deployment,
                   QStringLiteral("Это кнопка открытия окна предварительного просмотра выбранного скина."));
}

void TForm2::Button4MouseEnter()
{
    showButtonHint(this, DataPath::Deployment,
                   QStringLiteral("Это кнопка открывающая вкладку настроек программы. В настройках вы можете изменять "
                                  "такие параметры как: использование звуков, советов, авто-прописывания."));
}

void TForm2::Button5MouseEnter()
{
    showButtonHint(this, DataPath::Deployment, QStringLiteral("Это кнопка открывающая файл справки программы."));
}

void TForm2::Button6MouseEnter()
{
    showButtonHint(this, DataPath::Deployment, QStringLiteral("Это кнопка выводящая окно 'О программе'."));
}
