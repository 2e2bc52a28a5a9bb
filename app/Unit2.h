#pragma once

#include "ui_ChatPreviewPage.h"
#include "ui_MainPreviewPage.h"
#include "ui_OtherWindowsPage.h"
#include "ui_SettingsPage.h"
#include "ui_Unit2.h"

#include <QWidget>
#include <initializer_list>

class QMenu;

class QTimer;

// The window the user works in. Its controls come from the forms of the main window and of
// its four further pages, and are reachable by name from every window, as the handlers of the
// preview chooser need them. The three preview pages' controls are made by buildPreviewPages()
// (null until then): right after the splash is first drawn, or earlier where they are needed.
// Its handlers live in the folders of their subsystems: app/ (start-up, pages), skins/ (root,
// selection, installation), preview/ (previews, picture fitting), guidance/ (hints, settings
// page, help and About).
class TForm2 : public QWidget,
               public Ui::TForm2,
               public Ui::SettingsPage,
               public Ui::MainPreviewPage,
               public Ui::ChatPreviewPage,
               public Ui::OtherWindowsPage
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    QTimer *Timer1; // hands over from the splash window, every 100 ms
    QTimer *Timer2; // clears the hint panel 30 s after the last hint

    // --- app/: start-up and pages
    void FormCreate();
    void openPage(QWidget *page);
    void closePage(QWidget *page);

    // --- skins/: skins brought in from outside: "Добавить скин из архива…" (the catalogue's
    // menu, Ctrl+O), and an archive or a package folder (native path) dropped on the window.
    void AddSkinFromArchive();
    void AddDroppedSkin(const QString &nativePath);
    // Checking a package and undoing an installation (context menus and shortcuts).
    void CheckSkinPackage();
    void UndoLastInstallation();
    // «Галерея скинов…» (the catalogue's menu, Ctrl+G), and what its tiles ask for: choosing a
    // package as the skin list chooses it, previewing it, checking it.
    void OpenSkinGallery();
    void chooseSkin(const QString &skin);
    void previewSkin(const QString &skin);
    void checkSkinPackage(const QString &skin);

    // --- preview/: loads one picture of the previewed skin (fileName such as "\\clbg.bmp")
    // into an image: the installed skin asked for by previewInstalledSkin, else the package
    // chosen in the skin list.
    void loadSkinPicture(platform::ImageBox *image, const QString &fileName);
    // Opens the preview chooser for the installed skin `skin` of the current QIP root.
    void previewInstalledSkin(const QString &skin);
    // The preview shows the package chosen in the skin list again.
    void previewChosenPackage();
    // Makes the preview pages' controls, once; every later call returns at once.
    void buildPreviewPages();

    // --- guidance/: the hint panel
    void showHint(const QString &heading, const QString &text);
    void showHintKeepingHeading(const QString &text);

    // The controls' handlers, bound by name (platform::bindNamedHandlers): Button7Click runs on
    // a click of Button7. Each is defined in the folder of its subsystem.
public slots:
    // --- app/: the hand-over from the splash and the pages' buttons
    void Timer1Timer();
    void Button4Click();
    void Button13Click();
    void Button14Click();
    void BitBtn8Click();
    void Button15Click();

    // --- skins/: the QIP root, the skin choice and installation
    void Button1Click();
    void ComboBox1Change();
    void Button2Click();

    // --- preview/: the chooser's page loads, reloads and picture fitting
    void Button3Click();
    void Image20ContextPopup();
    void Image21ContextPopup();
    void Image22ContextPopup();
    void Image23ContextPopup();
    void Image24ContextPopup();
    void Image25ContextPopup();
    void Image26ContextPopup();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void Button19Click();

    // --- guidance/: hints, tips, settings page, help and About
    void Timer2Timer();
    void Edit1MouseMove();
    void Memo1MouseMove();
    void CheckBox1MouseMove();
    void Label21MouseMove();
    void ProgressBar1MouseMove();
    void GroupBox1MouseMove();
    void GroupBox2MouseMove();
    void Image20MouseMove();
    void Image22MouseMove();
    void Image24MouseMove();
    void Image26MouseMove();
    void Image8MouseMove();
    void Button2MouseEnter();
    void Button3MouseEnter();
    void Button4MouseEnter();
    void Button5MouseEnter();
    void Button6MouseEnter();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button5Click();
    void Button6Click();

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose
    void showEvent(QShowEvent *event) override; // skins/: starts the search for QIP

private:
    // What the handlers' names do not bind, each folder binds itself.
    void bindSkinActions(); // skins/: the catalogue's menu, the window's keys and drops
    void showSkinListMenu(const QPoint &globalPos);
    // The undo entry of a menu, named for the newest step.
    void addUndoAction(QMenu *menu);
    // skins/: the installations of QIP found, offered by the menus of «Задать» and the root field.
    void bindQipRootMenus();
    void showQipRootMenu(QMenu *menu, const QPoint &globalPos);
    QString foundQipStartFolder() const; // the best found installation, or empty
    void setChosenQipRoot(const QString &folder); // what «Задать» does with the folder chosen

    class FoundQip *m_foundQip = nullptr;
    // preview/: the installed skin the preview shows, with the root it was asked under; no skin
    // while the preview shows the skin list's package.
    struct InstalledPreview
    {
        QString root;
        QString skin;
    } m_installedPreview;
    QString previewedSkinFolder() const;
    void showPreviewChooser();
    void soundCueOnEntry(std::initializer_list<QWidget *> buttons); // guidance/: buttons' cues
};

extern TForm2 *Form2;
