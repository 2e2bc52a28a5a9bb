// Finding QIP for the user: the search started once the main window shows, the menus of
// «Задать» and the root field that offer what it found, and setting a found installation as
// the root as «Задать» does.

#include "skins/FindQip.h"

#include "app/Unit2.h"
#include "platform/Dialogs.h"
#include "platform/Handlers.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

FoundQip::FoundQip(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FoundQip"));
}

FoundQip::~FoundQip()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FoundQip::start()
{
    if (m_searching)
        return;
    if (m_thread.joinable())
        m_thread.join(); // ended already: its result has come
    m_searching = true;
    const engine::QipSearchPlaces places = engine::QipSearchPlaces::ofThisUser();
    m_thread = std::thread([places, self = QPointer<FoundQip>(this)] {
        const engine::QipSearchResult result = engine::findQipInstallations(places);
        // Back on the window's thread, where `self` may be read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result] {
                if (self)
                    self->takeResult(result);
            },
            Qt::QueuedConnection);
    });
}

void FoundQip::takeResult(const engine::QipSearchResult &result)
{
    m_result = result;
    m_searching = false;
    m_searched = true;
    QStringList folders;
    for (const engine::QipInstallation &installation : result.installations)
        folders.append(installation.path);
    platform::setFolderDialogPlaces(folders);
    emit finished();
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the window is drawn, so that start-up waits for nothing of the search.
    if (!m_foundQip->searched() && !m_foundQip->searching())
        QTimer::singleShot(0, m_foundQip, &FoundQip::start);
}

QString TForm2::foundQipStartFolder() const
{
    const int best = engine::bestQipInstallation(m_foundQip->installations());
    return best < 0 ? QString() : m_foundQip->installations()[best].path;
}

void TForm2::showQipRootMenu(QMenu *menu, const QPoint &globalPos)
{
    menu->setObjectName(QStringLiteral("QipRootMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    const QList<engine::QipInstallation> found = m_foundQip->installations();
    for (const engine::QipInstallation &installation : found) {
        QAction *choose = menu->addAction(engine::describeQipInstallation(installation));
        const QString folder = installation.path;
        platform::onSignal(choose, &QAction::triggered, this, [this, folder] { setChosenQipRoot(folder); });
    }
    if (found.isEmpty()) {
        const bool searching = m_foundQip->searching();
        menu->addAction(searching ? QStringLiteral("Идёт поиск QIP…") : QStringLiteral("QIP не найден"))
            ->setEnabled(false);
    }
    QAction *again = menu->addAction(QStringLiteral("Искать QIP снова"));
    platform::onSignal(again, &QAction::triggered, m_foundQip, &FoundQip::start);
    menu->popup(globalPos);
}

void TForm2::bindQipRootMenus()
{
    m_foundQip = new FoundQip(this);
    // Right-click and the menu key on «Задать» and on the root field, and Shift+F10.
    const auto bind = [this](QWidget *widget, auto makeMenu) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        platform::onSignal(widget, &QWidget::customContextMenuRequested, this,
                           [=, this](const QPoint &pos) { showQipRootMenu(makeMenu(), widget->mapToGlobal(pos)); });
        auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), widget);
        menuKey->setContext(Qt::WidgetShortcut);
        platform::onSignal(menuKey, &QShortcut::activated, this, [=, this] {
            showQipRootMenu(makeMenu(), widget->mapToGlobal(QPoint(0, widget->height())));
        });
    };
    bind(Button1, [this] { return new QMenu(Button1); });
    bind(Edit1, [this] { return Edit1->createStandardContextMenu(); });
}
