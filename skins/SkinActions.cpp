// The skin actions beyond the buttons: the catalogue's context menu (add from an archive, check
// a package, the gallery, undo the newest step), the install button's menu, the window's shortcuts,
// and files dropped on the window.

#include "app/Unit2.h"

#include "engine/History.h"
#include "engine/QipRoot.h"
#include "engine/SkinNames.h"
#include "engine/UnfinishedWork.h"
#include "platform/Dialogs.h"
#include "platform/Handlers.h"
#include "settings/SettingsKey.h"
#include "skins/SkinActions.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>

namespace {

// The local files of a drag, or nothing when it carries anything else.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// Takes file drops for the whole window, also over the text fields that would otherwise paste
// the file's name.
class FileDrops final : public QObject
{
public:
    FileDrops(TForm2 *window)
        : QObject(window)
        , m_window(window)
    {
    }

    void watch(QWidget *widget)
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool drag
            = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
        if (drag && !m_window->isEnabled()) {
            // Closed to input while a skin is being added: Qt hands drops to disabled widgets too.
            event->ignore();
            return true;
        }
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (droppedFiles(drag->mimeData()).isEmpty())
                return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = droppedFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            for (const QString &file : files)
                platform::runHandler([&] { m_window->AddDroppedSkin(file); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    TForm2 *m_window;
};

// A text field that can be edited: there Ctrl+Z is the field's own undo.
bool isEditableText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    return false;
}

} // namespace

bool refuseWithoutQipRoot()
{
    if (SettingsKey().exists(SettingsValue::Dir))
        return false;
    platform::showMessage(QStringLiteral("Сначала укажите корневой каталог QIP'а кнопкой «Задать»: "
                                         "скины добавляются в его папку для установки."));
    return true;
}

bool refuseUnusableSkinName(const QString &name)
{
    if (engine::isUsableSkinName(name))
        return false;
    platform::showMessage(engine::unusableSkinNameMessage(name));
    return true;
}

void removeUnfinishedWork()
{
    QString root;
    try {
        root = engine::storedQipRoot().value_or(QString());
    } catch (...) {
        // The settings' own errors are shown where the settings are used.
    }
    engine::clearUnfinishedWork(root);
}

void TForm2::showSkinListMenu(const QPoint &globalPos)
{
    // The text field's own edit actions first, then the skin actions.
    QMenu *menu = ComboBox1->lineEdit()->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("SkinListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *add = menu->addAction(QStringLiteral("Добавить скин из архива…"));
    platform::onSignal(add, &QAction::triggered, this, &TForm2::AddSkinFromArchive);
    QAction *check = menu->addAction(QStringLiteral("Проверить скин"));
    platform::onSignal(check, &QAction::triggered, this, &TForm2::CheckSkinPackage);
    QAction *gallery = menu->addAction(QStringLiteral("Галерея скинов…"));
    gallery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    platform::onSignal(gallery, &QAction::triggered, this, &TForm2::OpenSkinGallery);
    addUndoAction(menu);
    menu->popup(globalPos);
}

void TForm2::addUndoAction(QMenu *menu)
{
    // Named for the step it will undo; with nothing to undo, shown disabled.
    const std::optional<engine::HistoryStep> step = engine::newestStep();
    QAction *undo = menu->addAction(engine::undoCaption(step));
    undo->setEnabled(step.has_value());
    platform::onSignal(undo, &QAction::triggered, this, &TForm2::UndoLastInstallation);
}

void TForm2::bindSkinActions()
{
    // Right-click and the menu key on the text field or on the box's button, and Shift+F10.
    QLineEdit *edit = ComboBox1->lineEdit();
    for (QWidget *widget : {static_cast<QWidget *>(edit), static_cast<QWidget *>(ComboBox1)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        platform::onSignal(widget, &QWidget::customContextMenuRequested, this,
                           [this, widget](const QPoint &pos) { showSkinListMenu(widget->mapToGlobal(pos)); });
    }
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ComboBox1);
    menuKey->setContext(Qt::WidgetWithChildrenShortcut);
    platform::onSignal(menuKey, &QShortcut::activated, this,
                       [this, edit] { showSkinListMenu(edit->mapToGlobal(QPoint(0, edit->height()))); });

    // "Установить" offers the undo of the newest step.
    Button2->setContextMenuPolicy(Qt::CustomContextMenu);
    platform::onSignal(Button2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        auto *menu = new QMenu(Button2);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addUndoAction(menu);
        menu->popup(Button2->mapToGlobal(pos));
    });

    // Ctrl+Z undoes the newest step, except in a text field, where it is the field's own.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WindowShortcut);
    platform::onSignal(undo, &QShortcut::activated, this, [this] {
        if (!isEditableText(focusWidget()))
            UndoLastInstallation();
    });

    auto *open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    open->setContext(Qt::WindowShortcut);
    platform::onSignal(open, &QShortcut::activated, this, &TForm2::AddSkinFromArchive);

    auto *gallery = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    gallery->setContext(Qt::WindowShortcut);
    platform::onSignal(gallery, &QShortcut::activated, this, &TForm2::OpenSkinGallery);

    auto *drops = new FileDrops(this);
    drops->watch(this);
    drops->watch(Memo1->viewport());
    drops->watch(edit);
    drops->watch(Edit1);
}
