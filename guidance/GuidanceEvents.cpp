// Binds the hint panel, the control hints, the button cues and the settings page's switches.

#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"
#include "settings/DataPaths.h"

#include <QPlainTextEdit>
#include <QTimer>

void TForm2::bindGuidanceEvents()
{
    platform::bindHandlers(this, platform::onTimeout, {{Timer2, &TForm2::Timer2Timer}});

    platform::bindHandlers(this, platform::onMouseMove, {{Edit1, &TForm2::Edit1MouseMove}});
    // The memo's text area is a widget of its own inside the memo's frame.
    platform::bindHandlers(this, platform::onMouseMove,
                           {{Memo1, &TForm2::Memo1MouseMove},
                            {Memo1->viewport(), &TForm2::Memo1MouseMove},
                            {CheckBox1, &TForm2::CheckBox1MouseMove},
                            {Label21, &TForm2::Label21MouseMove},
                            {ProgressBar1, &TForm2::ProgressBar1MouseMove},
                            {GroupBox1, &TForm2::GroupBox1MouseMove},
                            {GroupBox2, &TForm2::GroupBox2MouseMove},
                            {Image20, &TForm2::Image20MouseMove},
                            {Image22, &TForm2::Image22MouseMove},
                            {Image24, &TForm2::Image24MouseMove},
                            {Image26, &TForm2::Image26MouseMove},
                            {Image8, &TForm2::Image8MouseMove}});

    platform::bindHandlers(this, platform::onMouseEnter,
                           {{Button2, &TForm2::Button2MouseEnter},
                            {Button3, &TForm2::Button3MouseEnter},
                            {Button4, &TForm2::Button4MouseEnter},
                            {Button5, &TForm2::Button5MouseEnter},
                            {Button6, &TForm2::Button6MouseEnter}});
    // The settings page's buttons and the pages' close buttons only sound a cue on entry.
    const QList<QWidget *> cueOnly{Button7,  Button8,  Button9,  Button10, Button11,
                                   Button12, Button13, Button14, Button15, BitBtn8};
    for (QWidget *button : cueOnly) {
        platform::onMouseEnter(button, [] { playCue(DataPath::Deployment); });
    }

    platform::bindHandlers(this, platform::onClicked,
                           {{Button7, &TForm2::Button7Click},
                            {Button8, &TForm2::Button8Click},
                            {Button9, &TForm2::Button9Click},
                            {Button10, &TForm2::Button10Click},
                            {Button11, &TForm2::Button11Click},
                            {Button12, &TForm2::Button12Click}});
}
