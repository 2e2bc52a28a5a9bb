#include "gallery/SkinGallery.h"

#include "app/Placement.h"
#include "engine/ThumbnailCache.h"
#include "gallery/StagedPackagesPage.h"
#include "settings/SettingsKey.h"

#include <QBoxLayout>
#include <QListView>
#include <QTabWidget>

SkinGallery::SkinGallery(QWidget *parent, std::shared_ptr<engine::ThumbnailCache> cache)
    : QWidget(parent, Qt::Window)
    , m_pages(new QTabWidget(this))
    , m_staged(new StagedPackagesPage(cache ? std::move(cache) : std::make_shared<engine::ThumbnailCache>(), m_pages))
{
    setObjectName(QStringLiteral("SkinGallery"));
    setWindowTitle(QStringLiteral("Галерея скинов"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // One page for now; the tab bar shows itself when a second joins.
    m_pages->setObjectName(QStringLiteral("GalleryPages"));
    m_pages->setTabBarAutoHide(true);
    m_pages->setDocumentMode(true);
    m_pages->addTab(m_staged, QStringLiteral("Для установки"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    resize(920, 640);
    setFocusProxy(m_pages);
}

SkinGallery::~SkinGallery() = default;

void SkinGallery::open(const QString &qipRoot)
{
    if (!m_placed) {
        restorePlace();
        m_placed = true;
    }
    m_staged->showPackagesOf(qipRoot);
    show();
    raise();
    activateWindow();
    m_staged->view()->setFocus(Qt::ActiveWindowFocusReason);
}

void SkinGallery::hideEvent(QHideEvent *event)
{
    keepPlace();
    QWidget::hideEvent(event);
}

void SkinGallery::restorePlace()
{
    const SettingsKey key;
    if (key.exists(SettingsValue::GalleryGeometry)
        && restoreGeometry(QByteArray::fromBase64(key.read(SettingsValue::GalleryGeometry).toLatin1())))
        return;
    centreAtFirstShow(this);
}

void SkinGallery::keepPlace()
{
    SettingsKey().write(SettingsValue::GalleryGeometry, QString::fromLatin1(saveGeometry().toBase64()));
}
