#pragma once

#include <QWidget>

#include <memory>

class GalleryFilter;
class GalleryModel;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class ThumbnailLoader;

namespace engine {
class ThumbnailCache;
}

// The gallery's page of the staging folder's packages: a search field, the count of packages
// shown, and one tile per package. It follows the folder while shown.
class StagedPackagesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit StagedPackagesPage(std::shared_ptr<engine::ThumbnailCache> cache, QWidget *parent = nullptr);
    ~StagedPackagesPage() override;

    // Lists the packages under `qipRoot` and follows its staging folder.
    void showPackagesOf(const QString &qipRoot);
    // Lists the packages again, keeping the current one where it is still there.
    void reload();
    // The package of the current tile, or nothing.
    QString currentPackage() const;
    void setCurrentPackage(const QString &name);

    QListView *view() const { return m_view; }
    QLineEdit *searchField() const { return m_search; }
    GalleryModel *model() const { return m_model; }
    ThumbnailLoader *loader() const { return m_loader; }

signals:
    // Enter or a double-click on a tile, or «Выбрать» in its menu.
    void chosen(const QString &package);
    // «Просмотреть» in a tile's menu.
    void previewAsked(const QString &package);
    // «Проверить скин» in a tile's menu.
    void checkAsked(const QString &package);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void search(const QString &text);
    void showCount();
    void keepACurrentTile();
    void showTileMenu(const QPoint &viewportPos, bool fromKeyboard);
    void follow();

    QString m_root;
    ThumbnailLoader *m_loader;
    GalleryModel *m_model;
    GalleryFilter *m_filter;
    QLineEdit *m_search;
    QLabel *m_count;
    QListView *m_view;
    QFileSystemWatcher *m_watcher;
    QTimer *m_reload;
};
