// "Проверить скин": a report on the package named in the skin list, in a window the user can
// read and copy from.

#include "app/Unit2.h"

#include "engine/PackageCheck.h"
#include "platform/Dialogs.h"
#include "skins/SkinActions.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

namespace {

void measure(engine::PreviewArea &area, const platform::ImageBox *image)
{
    area.size = image->size();
    area.fit = image->stretch() ? engine::PreviewArea::Stretched : engine::PreviewArea::Natural;
}

// A preview page that is not shown keeps the layout of the size it had when last shown, or of
// none: lay it out at the size it would have if opened now, so its areas measure as they would.
void layOutAsOpened(QWidget *page, const QSize &size)
{
    if (page->isVisible())
        return;
    const QSize old = page->size();
    page->resize(size);
    QResizeEvent resized(size, old);
    QCoreApplication::sendEvent(page, &resized);
    QList<QWidget *> widgets{page};
    widgets += page->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->ensurePolished(); // frames and margins come from the style
    for (QWidget *widget : widgets)
        if (QLayout *layout = widget->layout()) {
            layout->invalidate();
            layout->activate();
        }
}

} // namespace

void TForm2::CheckSkinPackage()
{
    checkSkinPackage(ComboBox1->currentText());
}

void TForm2::checkSkinPackage(const QString &skin)
{
    if (refuseWithoutQipRoot())
        return;
    buildPreviewPages();
    for (QWidget *page : {TabSheet3, TabSheet4, TabSheet5})
        layOutAsOpened(page, PageControl1->currentWidget()->size());
    // The preview's pictures, in the places of the preview pages as they are now.
    QList<engine::PreviewPicture> pictures = engine::standardPreviewPictures();
    const QList<QList<platform::ImageBox *>> controls{{Image10}, {Image15, Image18}, {Image20}, {Image21}, {Image22},
                                                      {Image23}, {Image24},          {Image25}, {Image26}};
    for (qsizetype i = 0; i < pictures.size(); ++i)
        for (qsizetype j = 0; j < pictures[i].areas.size(); ++j)
            measure(pictures[i].areas[j], controls[i][j]);
    platform::showReport(QStringLiteral("Проверка скина"),
                         engine::checkSkinPackage(Edit1->text(), skin, pictures).text);
}
