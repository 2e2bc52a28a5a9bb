#pragma once

#include "ui_Unit3.h"

#include <QWidget>

// The preview chooser: a small fixed dialog whose buttons bring one of the main window's preview
// pages to the front, the first two dressing it in the chosen skin's pictures first.
class TForm3 : public QWidget, public Ui::TForm3
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    // The title names the installed skin the preview shows; without one it is the chooser's own,
    // for the package chosen in the skin list.
    void nameInstalledSkin(const QString &skin);

    // Bound by name (platform::bindNamedHandlers).
public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button1MouseEnter();
    void Button2MouseEnter();
    void Button3MouseEnter();

private:
    QString m_title;
};

extern TForm3 *Form3;
