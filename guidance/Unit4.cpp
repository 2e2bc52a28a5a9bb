#include "guidance/Unit4.h"

#include "app/Forms.h"
#include "app/Placement.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setFont(programFont());
    setFixedSize(242, 208);
    centreAtFirstShow(this);
}
