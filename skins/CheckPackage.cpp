// "Проверить скин": a report on the package named in the skin list, in a window the user can
// read and copy from.

#include "app/Unit2.h"

#include "platform/Dialogs.h"
#include "skins/PackageCheck.h"
#include "skins/SkinActions.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

namespace {

PreviewArea area(const QString &control, const platform::ImageBox *image)
{
    return {control, image->size(), image->stretch() ? PreviewArea::Stretched : PreviewArea::Natural};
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
    if (refuseWithoutQipRoot())
        return;
    buildPreviewPages();
    for (QWidget *page : {TabSheet3, TabSheet4, TabSheet5})
        layOutAsOpened(page, PageControl1->currentWidget()->size());
    // The pictures the preview pages read, and the controls that show them, as they are now.
    const QList<PreviewPicture> pictures{
        {QStringLiteral("clbg.bmp"), {area(QStringLiteral("фон списка контактов"), Image10)}},
        {QStringLiteral("msgbg.bmp"),
         {area(QStringLiteral("фон истории сообщений"), Image15), area(QStringLiteral("фон поля ввода"), Image18)}},
        {QStringLiteral("splash.bmp"), {area(QStringLiteral("окно заставки"), Image20)}},
        {QStringLiteral("fademsgt.bmp"), {area(QStringLiteral("заголовок уведомления о сообщении"), Image21)}},
        {QStringLiteral("fademsg.bmp"), {area(QStringLiteral("уведомление о сообщении"), Image22)}},
        {QStringLiteral("fadehlpt.bmp"), {area(QStringLiteral("заголовок уведомления-подсказки"), Image23)}},
        {QStringLiteral("fadehlp.bmp"), {area(QStringLiteral("уведомление-подсказка"), Image24)}},
        {QStringLiteral("fadesrvt.bmp"), {area(QStringLiteral("заголовок служебного уведомления"), Image25)}},
        {QStringLiteral("fadesrv.bmp"), {area(QStringLiteral("служебное уведомление"), Image26)}},
    };
    platform::showReport(QStringLiteral("Проверка скина"),
                         checkSkinPackage(Edit1->text(), ComboBox1->currentText(), pictures).text);
}
