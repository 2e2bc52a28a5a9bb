// Page navigation of the main window: opening the settings page and closing any page.

#include "app/Unit2.h"

#include "platform/Handlers.h"
#include "settings/DataPaths.h"
#include "settings/SoundCues.h"

#include <QTabBar>
#include <QTimer>

void TForm2::openPage(QWidget *page)
{
    buildPreviewPages(); // a preview page may be opened before the splash has been drawn
    const int index = PageControl1->indexOf(page);
    PageControl1->setTabVisible(index, true);
    PageControl1->setCurrentIndex(index);
}

void TForm2::closePage(QWidget *page)
{
    const int index = PageControl1->indexOf(page);
    if (!PageControl1->isTabVisible(index))
        return;
    const bool wasActive = PageControl1->currentIndex() == index;
    PageControl1->setTabVisible(index, false);
    if (!wasActive)
        return;
    // The page whose tab now stands where the closed one stood becomes active; when the closed
    // tab was the last in the strip, the new last one does.
    int next = -1;
    for (int i = index + 1; i < PageControl1->count() && next < 0; ++i)
        if (PageControl1->isTabVisible(i))
            next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
        if (PageControl1->isTabVisible(i))
            next = i;
    if (next >= 0)
        PageControl1->setCurrentIndex(next);
}

void TForm2::Button4Click()
{
    playCue(DataPath::Click);
    openPage(TabSheet2);
}

void TForm2::Button15Click()
{
    closePage(TabSheet2);
}

void TForm2::Button14Click()
{
    closePage(TabSheet3);
}

void TForm2::BitBtn8Click()
{
    closePage(TabSheet4);
}

void TForm2::Button13Click()
{
    closePage(TabSheet5);
}
