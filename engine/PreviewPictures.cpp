/*
 * Builds the preview's list of pictures: each of the nine bitmap files is paired with the controls
 * that show it, each control's size in a window of StandardWindowSize, and whether the picture is
 * stretched to that size or kept at its own. Only the two backgrounds whose fit the settings
 * decide read the settings key; the splash and the notices are fixed.
 */
#include "engine/PreviewPictures.h"

#include "settings/SettingsKey.h"

namespace engine {

namespace {

// The sizes of the preview's controls in a main window of StandardWindowSize, as its pages lay
// them out (tests/skins/tst_packagecheck compares them with the real window's).
constexpr QSize ContactListBackground{182, 228};
constexpr QSize HistoryBackground{434, 94};
constexpr QSize InputBackground{434, 70};
constexpr QSize Splash{236, 49};
constexpr QSize NoticeTitle{160, 17};
constexpr QSize Notice{160, 130};

// A setting that exists stretches; its value is never read, only its presence.
PreviewArea::Fit fitWhen(bool stretched)
{
    return stretched ? PreviewArea::Stretched : PreviewArea::Natural;
}

} // namespace

QList<PreviewPicture> standardPreviewPictures()
{
    const SettingsKey key;
    // The contact list's background follows PodgonGlav, while the two chat areas both follow
    // PodgonMsg, so msgbg.bmp's two areas are always fitted alike.
    const PreviewArea::Fit contactList = fitWhen(key.exists(SettingsValue::PodgonGlav));
    const PreviewArea::Fit chat = fitWhen(key.exists(SettingsValue::PodgonMsg));
    const PreviewArea::Fit natural = PreviewArea::Natural;
    // The splash is always stretched and the six notice pictures always keep their size; the three
    // titles share NoticeTitle and the three bodies share Notice.
    return {
        {QStringLiteral("clbg.bmp"), {{QStringLiteral("фон списка контактов"), ContactListBackground, contactList}}},
        {QStringLiteral("msgbg.bmp"),
         {{QStringLiteral("фон истории сообщений"), HistoryBackground, chat},
          {QStringLiteral("фон поля ввода"), InputBackground, chat}}},
        {QStringLiteral("splash.bmp"), {{QStringLiteral("окно заставки"), Splash, PreviewArea::Stretched}}},
        {QStringLiteral("fademsgt.bmp"), {{QStringLiteral("заголовок уведомления о сообщении"), NoticeTitle, natural}}},
        {QStringLiteral("fademsg.bmp"), {{QStringLiteral("уведомление о сообщении"), Notice, natural}}},
        {QStringLiteral("fadehlpt.bmp"), {{QStringLiteral("заголовок уведомления-подсказки"), NoticeTitle, natural}}},
        {QStringLiteral("fadehlp.bmp"), {{QStringLiteral("уведомление-подсказка"), Notice, natural}}},
        {QStringLiteral("fadesrvt.bmp"), {{QStringLiteral("заголовок служебного уведомления"), NoticeTitle, natural}}},
        {QStringLiteral("fadesrv.bmp"), {{QStringLiteral("служебное уведомление"), Notice, natural}}},
    };
}

} // namespace engine
