// Binds the hint panel, the control hints, the button cues and the settings page's switches.

#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"
#include "settings/DataPaths.h"

#include <QPlainTextEdit>
#include <QTimer>

void TForm2::bindGuidanceEvents()
{
    platform::onSignal(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });

    const auto onMove = [this](QWidget *control, void (TForm2::*handler)()) {
        platform::onMouseMove(control, [this, handler] { (this->*handler)(); });
    };
    onMove(Edit1, &TForm2::Edit1MouseMove);
    // The memo's text area is a widget of its own inside the memo's frame.
    onMove(Memo1, &TForm2::Memo1MouseMove);
    onMove(Memo1->viewport(), &TForm2::Memo1MouseMove);
    onMove(CheckBox1, &TForm2::CheckBox1MouseMove);
    onMove(Label21, &TForm2::Label21MouseMove);
    onMove(ProgressBar1, &TForm2::ProgressBar1MouseMove);
    onMove(GroupBox1, &TForm2::GroupBox1MouseMove);
    onMove(GroupBox2, &TForm2::GroupBox2MouseMove);
    onMove(Image20, &TForm2::Image20MouseMove);
    onMove(Image22, &TForm2::Image22MouseMove);
    onMove(Image24, &TForm2::Image24MouseMove);
    onMove(Image26, &TForm2::Image26MouseMove);
    onMove(Image8, &TForm2::Image8MouseMove);

    platform::onMouseEnter(Button2, [this] { Button2MouseEnter(); });
    platform::onMouseEnter(Button3, [this] { Button3MouseEnter(); });
    platform::onMouseEnter(Button4, [this] { Button4MouseEnter(); });
    platform::onMouseEnter(Button5, [this] { Button5MouseEnter(); });
    platform::onMouseEnter(Button6, [this] { Button6MouseEnter(); });
    // The settings page's buttons and the pages' close buttons only sound a cue on entry.
    const QList<QWidget *> cueOnly{Button7, Button8, Button9, Button10, Button11, Button12,
                                   Button13, Button14, Button15, BitBtn8};
    for (QWidget *button : cueOnly) {
        platform::onMouseEnter(button, [] { playCue(DataPath::Deployment); });
    }

    platform::onSignal(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    platform::onSignal(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    platform::onSignal(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    platform::onSignal(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    platform::onSignal(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    platform::onSignal(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
}
