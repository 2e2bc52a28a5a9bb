// Binds the hint panel, the control hints, the button cues and the settings page's switches.

#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"
#include "settings/DataPaths.h"

#include <QPlainTextEdit>
#include <QTimer>

void TForm2::bindGuidanceEvents()
{
    platform::onTimeout(Timer2, this, &TForm2::Timer2Timer);

    platform::onMouseMove(Edit1, this, &TForm2::Edit1MouseMove);
    // The memo's text area is a widget of its own inside the memo's frame.
    platform::onMouseMove(Memo1, this, &TForm2::Memo1MouseMove);
    platform::onMouseMove(Memo1->viewport(), this, &TForm2::Memo1MouseMove);
    platform::onMouseMove(CheckBox1, this, &TForm2::CheckBox1MouseMove);
    platform::onMouseMove(Label21, this, &TForm2::Label21MouseMove);
    platform::onMouseMove(ProgressBar1, this, &TForm2::ProgressBar1MouseMove);
    platform::onMouseMove(GroupBox1, this, &TForm2::GroupBox1MouseMove);
    platform::onMouseMove(GroupBox2, this, &TForm2::GroupBox2MouseMove);
    platform::onMouseMove(Image20, this, &TForm2::Image20MouseMove);
    platform::onMouseMove(Image22, this, &TForm2::Image22MouseMove);
    platform::onMouseMove(Image24, this, &TForm2::Image24MouseMove);
    platform::onMouseMove(Image26, this, &TForm2::Image26MouseMove);
    platform::onMouseMove(Image8, this, &TForm2::Image8MouseMove);

    platform::onMouseEnter(Button2, this, &TForm2::Button2MouseEnter);
    platform::onMouseEnter(Button3, this, &TForm2::Button3MouseEnter);
    platform::onMouseEnter(Button4, this, &TForm2::Button4MouseEnter);
    platform::onMouseEnter(Button5, this, &TForm2::Button5MouseEnter);
    platform::onMouseEnter(Button6, this, &TForm2::Button6MouseEnter);
    // The settings page's buttons and the pages' close buttons only sound a cue on entry.
    const QList<QWidget *> cueOnly{Button7, Button8, Button9, Button10, Button11, Button12,
                                   Button13, Button14, Button15, BitBtn8};
    for (QWidget *button : cueOnly) {
        platform::onMouseEnter(button, [] { playCue(DataPath::Deployment); });
    }

    platform::onClicked(Button7, this, &TForm2::Button7Click);
    platform::onClicked(Button8, this, &TForm2::Button8Click);
    platform::onClicked(Button9, this, &TForm2::Button9Click);
    platform::onClicked(Button10, this, &TForm2::Button10Click);
    platform::onClicked(Button11, this, &TForm2::Button11Click);
    platform::onClicked(Button12, this, &TForm2::Button12Click);
}
