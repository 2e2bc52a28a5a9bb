#include "gallery/SkinGallery.h"

#include "app/Placement.h"
#include "engine/ThumbnailCache.h"
#include "gallery/InstalledSkinsPage.h"
#include "gallery/StagedPackagesPage.h"
#include "platform/Handlers.h"
#include "settings/SettingsKey.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QTabWidget>
#include <QWindow>

SkinGallery::SkinGallery(QWidget *parent, std::shared_ptr<engine::ThumbnailCache> cache)
    : QWidget(parent, Qt::Window)
    , m_pages(new QTabWidget(this))
{
    // Both pages share one cache of thumbnails.
    if (!cache)
        cache = std::make_shared<engine::ThumbnailCache>();
    m_staged = new StagedPackagesPage(cache, m_pages);
    m_installed = new InstalledSkinsPage(std::move(cache), m_pages);
    setObjectName(QStringLiteral("SkinGallery"));
    setWindowTitle(QStringLiteral("Галерея скинов"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pages->setObjectName(QStringLiteral("GalleryPages"));
    m_pages->setDocumentMode(true);
    m_pages->addTab(m_staged, QStringLiteral("Для установки"));
    m_pages->addTab(m_installed, QStringLiteral("Установленные"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    resize(960, 640);
    setFocusProxy(m_pages);

    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // Ctrl+Z undoes the newest step, except in the search field, where it is the field's own.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WindowShortcut);
    connect(undo, &QShortcut::activated, this, [this] {
        const auto *field = qobject_cast<const QLineEdit *>(focusWidget());
        if (!field || field->isReadOnly())
            emit undoAsked();
    });
    connect(m_installed, &InstalledSkinsPage::undoAsked, this, &SkinGallery::undoAsked);
}

SkinGallery::~SkinGallery()
{
    // Still open when the program ends: its place is kept as on closing. Nothing may leave a
    // destructor, and at the end there is no one left to tell that the settings were not written.
    if (isVisible()) {
        try {
            keepPlace();
        } catch (...) {
        }
    }
}

void SkinGallery::open(const QString &qipRoot)
{
    if (!m_placed) {
        restorePlace();
        m_placed = true;
    }
    m_staged->showPackagesOf(qipRoot);
    m_installed->showSkinsOf(qipRoot);
    // A window of its own, not one kept above the main window: choosing brings the main window
    // forward over it.
    winId();
    windowHandle()->setTransientParent(nullptr);
    show();
    raise();
    activateWindow();
    if (QWidget *page = m_pages->currentWidget())
        page->setFocus(Qt::ActiveWindowFocusReason);
}

void SkinGallery::reload()
{
    m_staged->reload();
    m_installed->reload();
}

void SkinGallery::hideEvent(QHideEvent *event)
{
    platform::runHandler([this] { keepPlace(); });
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
