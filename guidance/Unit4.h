#pragma once

#include <QWidget>

// The About box: borderless, translucent, dragged by its surface, closed with OK.
class TForm4 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);
};

extern TForm4 *Form4;
