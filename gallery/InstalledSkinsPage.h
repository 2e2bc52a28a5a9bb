#pragma once

#include "engine/InstalledSkins.h"

#include <QWidget>

#include <memory>

class GalleryModel;
class QFileSystemWatcher;
class QListView;
class QPushButton;
class QTimer;
class ThumbnailLoader;

namespace engine {
class ThumbnailCache;
}

// The gallery's page of the installed skins: one tile per skin folder of QIP's skin directory,
// with its marks, and the actions on the current tile: make it QIP's current skin, remove it to
// the Trash, preview it, open its folder. It follows the skin directory while shown.
class InstalledSkinsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit InstalledSkinsPage(std::shared_ptr<engine::ThumbnailCache> cache, QWidget *parent = nullptr);
    ~InstalledSkinsPage() override;

    // Lists the skins under `qipRoot` now when the page shows, else when it first does: measuring
    // every skin's files is not paid by those who never turn to this page.
    void showSkinsOf(const QString &qipRoot);
    // Lists the skins again, keeping the current one where it is still there.
    void reload();
    // The skin of the current tile, or nothing.
    QString currentSkin() const;
    void setCurrentSkin(const QString &name);

    // The actions on the current tile, as its menu, its buttons and its keys run them.
    void makeCurrent();
    void remove();
    void preview();
    void openFolder();

    QListView *view() const { return m_view; }
    GalleryModel *model() const { return m_model; }
    ThumbnailLoader *loader() const { return m_loader; }

signals:
    // «Просмотреть» for the installed skin `skin`.
    void previewAsked(const QString &skin);
    // The undo entry of a tile's menu.
    void undoAsked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addButton(const QString &text, const QString &name, void (InstalledSkinsPage::*action)());
    const engine::InstalledSkin *current() const;
    void showTileMenu(const QPoint &viewportPos, bool fromKeyboard);
    void updateButtons();
    void follow();

    QString m_root;
    QList<engine::InstalledSkin> m_skins;
    ThumbnailLoader *m_loader;
    GalleryModel *m_model;
    QListView *m_view;
    QWidget *m_buttons;
    QFileSystemWatcher *m_watcher;
    QTimer *m_reload;
    bool m_stale = false; // the root changed while the page was hidden
};
