#pragma once

#include "ui_Unit4.h"

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// The About box: borderless, translucent, dragged by its surface, closed with OK. Created once
// at start, hidden, and shown again where it was left.
class TForm4 : public QWidget, public Ui::TForm4
{
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);

    // The maker's web site, opened by the link.
    static const QString SiteAddress;

    // Bound by name (platform::bindNamedHandlers).
public slots:
    void OKButtonClick();
    void OKButtonMouseEnter();
    // Every surface of the box takes hold of it, to drag it.
    void Shape1MouseDown(QMouseEvent *event) { dragWindow(event); }
    void Panel1MouseDown(QMouseEvent *event) { dragWindow(event); }
    void ProgramIconMouseDown(QMouseEvent *event) { dragWindow(event); }
    void ProductNameMouseDown(QMouseEvent *event) { dragWindow(event); }
    void VersionMouseDown(QMouseEvent *event) { dragWindow(event); }
    void CopyrightMouseDown(QMouseEvent *event) { dragWindow(event); }
    void CommentsMouseDown(QMouseEvent *event) { dragWindow(event); }
    void Label1MouseEnter();
    void Label1MouseMove();
    void Label1MouseLeave();

public:
    // Bound to the link's own press: a label has no click of its own.
    void Label1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dragWindow(QMouseEvent *event);
    void followMouse(QEvent *event);
    void stopFollowing();
    void clickLink(QEvent *event);
    void setLinkColour(const QColor &colour);

    bool m_following = false;
    QPoint m_grabOffset; // where the window was taken hold of, from its top-left corner
    bool m_linkPressed = false;
};

extern TForm4 *Form4;
