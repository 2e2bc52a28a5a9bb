#pragma once

#include <QWidget>

#include <memory>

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

    // Shows the packages under `qipRoot` and brings the window forward.
    void open(const QString &qipRoot);

    QTabWidget *pages() const { return m_pages; }
    StagedPackagesPage *stagedPage() const { return m_staged; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void restorePlace();
    void keepPlace();

    QTabWidget *m_pages;
    StagedPackagesPage *m_staged;
    bool m_placed = false;
};
