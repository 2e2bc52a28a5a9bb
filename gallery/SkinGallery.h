#pragma once

#include <QWidget>

#include <memory>

class InstalledSkinsPage;
class QTabWidget;
class StagedPackagesPage;

namespace engine {
class ThumbnailCache;
}

// «Галерея скинов»: a window of its own, not modal, whose pages show skins as tiles. Its size
// and place are kept in the settings value GalleryGeometry for the next opening.
class SkinGallery final : public QWidget
{
    Q_OBJECT

public:
    explicit SkinGallery(QWidget *parent = nullptr, std::shared_ptr<engine::ThumbnailCache> cache = nullptr);
    ~SkinGallery() override;

    // Shows the packages and the installed skins under `qipRoot` and brings the window forward.
    void open(const QString &qipRoot);
    // Lists both pages again (after an undo, which the folders' watchers may report late).
    void reload();

    QTabWidget *pages() const { return m_pages; }
    StagedPackagesPage *stagedPage() const { return m_staged; }
    InstalledSkinsPage *installedPage() const { return m_installed; }

signals:
    // Ctrl+Z outside the search field, or the undo entry of a tile's menu.
    void undoAsked();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void restorePlace();
    void keepPlace();

    QTabWidget *m_pages;
    StagedPackagesPage *m_staged;
    InstalledSkinsPage *m_installed;
    bool m_placed = false;
};
