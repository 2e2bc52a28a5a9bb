// What a screen reader and a keyboard user meet: every control the user operates or reads has
// an accessible name, pictures are images with a name or marked as decoration, Tab walks each
// page's actions in a sensible order, and the actions a mouse reaches the keyboard reaches too.

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "guidance/Unit4.h"
#include "preview/Unit3.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowSuite.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Roles of controls the user operates or reads a value from: each needs a name.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::ProgressBar:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Graphic:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    return QStringLiteral("%1 (role %2)")
        .arg(object ? object->objectName() : QStringLiteral("?"))
        .arg(int(node->role()));
}

// Walks the visible tree below `node`; `problems` collects what a reader could not name.
void walk(QAccessibleInterface *node, QStringList &problems, int &named)
{
    if (!node || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name).trimmed();
    if (node->role() == QAccessible::Whitespace && !name.isEmpty())
        problems << describe(node) + QStringLiteral(": marked decorative but named");
    const bool focusable = node->state().focusable && node->role() != QAccessible::PageTabList
        && node->role() != QAccessible::Client && node->role() != QAccessible::Window;
    if (needsName(node->role()) || focusable) {
        if (name.isEmpty())
            problems << describe(node) + QStringLiteral(": no name");
        else
            ++named;
    }
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), problems, named);
}

// Roles a screen reader takes for a window of its own (AT-SPI's window, dialog and frame): it
// reads the focus only inside the active one.
bool readAsWindow(QAccessible::Role role)
{
    return role == QAccessible::Window || role == QAccessible::Dialog || role == QAccessible::Border;
}

// Roles of controls a user operates.
bool operable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

QStringList focusNames()
{
    const QWidget *focus = QApplication::focusWidget();
    return {focus ? focus->objectName() : QString()};
}

} // namespace

class AccessibilityTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void picturesAreNamedOrDecorative();
    void onlyWindowsReadAsWindows();
    void previewMockupsArePictures_data();
    void previewMockupsArePictures();
    void tabWalksThePage_data();
    void tabWalksThePage();
    void contextKeyReloadsAPicture();
    void keysPressTheAboutLink();

private:
    static void openEveryPage();
};

void AccessibilityTest::init()
{
    WindowSuite::init();
    m_env->writeLabelledTextTable();
    m_env->setSetting(QStringLiteral("Dir"), m_env->root()); // every control enabled
    createForms();
    Form2->buildPreviewPages(); // as right after the splash is first drawn
}

void AccessibilityTest::openEveryPage()
{
    for (QWidget *page : {Form2->TabSheet3, Form2->TabSheet4, Form2->TabSheet5, Form2->TabSheet2})
        Form2->openPage(page);
}

void AccessibilityTest::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page"); // the main window's page to show, -1 for the other windows
    QTest::newRow("splash") << QStringLiteral("Form1") << -1;
    QTest::newRow("main page") << QStringLiteral("Form2") << 0;
    QTest::newRow("main-window preview") << QStringLiteral("Form2") << 1;
    QTest::newRow("chat-window preview") << QStringLiteral("Form2") << 2;
    QTest::newRow("other-windows preview") << QStringLiteral("Form2") << 3;
    QTest::newRow("settings page") << QStringLiteral("Form2") << 4;
    QTest::newRow("preview chooser") << QStringLiteral("Form3") << -1;
    QTest::newRow("about box") << QStringLiteral("Form4") << -1;
}

void AccessibilityTest::everyControlHasAName()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    QWidget *shown = nullptr;
    for (QWidget *form : std::initializer_list<QWidget *>{Form1, Form2, Form3, Form4}) {
        if (form->objectName() == window || form->metaObject()->className() == QStringLiteral("T") + window)
            shown = form;
    }
    QVERIFY(shown);
    if (page >= 0) {
        openEveryPage();
        Form2->PageControl1->setCurrentIndex(page);
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    QStringList problems;
    int named = 0;
    walk(QAccessible::queryAccessibleInterface(shown), problems, named);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
    QVERIFY(named > 0);
}

void AccessibilityTest::picturesAreNamedOrDecorative()
{
    // The skin's pictures and the mascot speak; the button faces and backgrounds adorn.
    const auto role = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget)->role(); };
    for (QWidget *picture : {static_cast<QWidget *>(Form2->Image8), static_cast<QWidget *>(Form2->Image10),
                             static_cast<QWidget *>(Form2->Image20), static_cast<QWidget *>(Form2->Image26)})
        QCOMPARE(role(picture), QAccessible::Graphic);
    for (QWidget *picture : {static_cast<QWidget *>(Form2->Image1), static_cast<QWidget *>(Form2->Image9),
                             static_cast<QWidget *>(Form2->Image7), static_cast<QWidget *>(Form4->ProgramIcon)})
        QCOMPARE(role(picture), QAccessible::Whitespace);
}

// Orca takes the nearest window-like ancestor of the focus for the window it is in; a panel read
// as a frame is never active, so the reader stayed silent on every button inside one.
void AccessibilityTest::onlyWindowsReadAsWindows()
{
    QStringList problems;
    for (QWidget *form : std::initializer_list<QWidget *>{Form1, Form2, Form3, Form4}) {
        for (QWidget *widget : form->findChildren<QWidget *>()) {
            const QAccessible::Role role = QAccessible::queryAccessibleInterface(widget)->role();
            if (!widget->isWindow() && readAsWindow(role))
                problems << widget->objectName() + QStringLiteral(" (role %1)").arg(int(role));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
}

void AccessibilityTest::previewMockupsArePictures_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("mockups");
    QTest::addColumn<QStringList>("buttons"); // the page's real buttons
    QTest::addColumn<QStringList>("others"); // its other real controls
    QTest::newRow("main-window preview") << QStringLiteral("TabSheet3") << QStringList{QStringLiteral("GroupBox1")}
                                         << QStringList{QStringLiteral("Button14"), QStringLiteral("Button16"),
                                                        QStringLiteral("Button17")}
                                         << QStringList();
    QTest::newRow("chat-window preview") << QStringLiteral("TabSheet4") << QStringList{QStringLiteral("GroupBox2")}
                                         << QStringList{QStringLiteral("BitBtn8"), QStringLiteral("Button18"),
                                                        QStringLiteral("Button19")}
                                         << QStringList();
    QStringList pictures;
    for (int i = 20; i <= 26; ++i)
        pictures << QStringLiteral("Image%1").arg(i);
    QTest::newRow("other-windows preview")
        << QStringLiteral("TabSheet5") << QStringList() // pictures of QIP's windows, none of a control
        << QStringList{QStringLiteral("Button13")} << pictures;
}

// The mock-ups are pictures of QIP's windows: a reader meets the page's real controls as the
// only buttons, and the pictured buttons and bars as named images it cannot press or Tab to.
void AccessibilityTest::previewMockupsArePictures()
{
    QFETCH(QString, page);
    QFETCH(QStringList, mockups);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, others);
    openEveryPage();
    auto *sheet = Form2->findChild<QWidget *>(page);
    QVERIFY(sheet);

    QStringList pressable, reachable;
    for (QWidget *widget : sheet->findChildren<QWidget *>()) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        if (node->role() == QAccessible::Button)
            pressable << widget->objectName();
        const bool acts = node->actionInterface() && !node->actionInterface()->actionNames().isEmpty();
        if (operable(node->role()) || acts || node->state().focusable || (widget->focusPolicy() & Qt::TabFocus))
            reachable << widget->objectName();
    }
    const QString comma = QStringLiteral(", ");
    pressable.sort();
    QCOMPARE(pressable.join(comma), buttons.join(comma));
    reachable.sort();
    QStringList real = buttons + others;
    real.sort();
    QCOMPARE(reachable.join(comma), real.join(comma));

    for (const QString &name : mockups) {
        auto *mockup = sheet->findChild<QWidget *>(name);
        QVERIFY(mockup);
        QVERIFY(!QAccessible::queryAccessibleInterface(mockup)->text(QAccessible::Name).isEmpty());
        for (auto *part : mockup->findChildren<QAbstractButton *>()) {
            if (real.contains(part->objectName()))
                continue;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(part);
            QVERIFY2(node->role() == QAccessible::Graphic, qPrintable(part->objectName()));
            QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(part->objectName()));
            QVERIFY2(!node->text(QAccessible::Description).isEmpty(), qPrintable(part->objectName()));
        }
    }
}

void AccessibilityTest::tabWalksThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order"); // from the first control of the window
    const QStringList column = {QStringLiteral("Edit1"),   QStringLiteral("Button1"), QStringLiteral("ComboBox1"),
                                QStringLiteral("Button2"), QStringLiteral("Button3"), QStringLiteral("Button4"),
                                QStringLiteral("Button5"), QStringLiteral("Button6"), QString()};
    const auto then = [&column](QStringList page) {
        QStringList order = column;
        order.last() = QStringLiteral("qt_tabwidget_tabbar");
        return order + page + QStringList{QStringLiteral("Edit1")};
    };
    QTest::newRow("main page") << 0 << then({QStringLiteral("Memo1")});
    QTest::newRow("main-window preview") << 1
                                         << then({QStringLiteral("Button16"),
                                                  QStringLiteral("Button14")}); // "Стандартное" is off
    QTest::newRow("chat-window preview") << 2 << then({QStringLiteral("BitBtn8"), QStringLiteral("Button18")});
    QTest::newRow("other-windows preview")
        << 3
        << then({QStringLiteral("Image20"), QStringLiteral("Image21"), QStringLiteral("Image22"),
                 QStringLiteral("Image23"), QStringLiteral("Image24"), QStringLiteral("Image25"),
                 QStringLiteral("Image26"), QStringLiteral("Button13")});
    QTest::newRow("settings page") << 4
                                   << then({QStringLiteral("Button7"), QStringLiteral("Button9"),
                                            QStringLiteral("Button11"), QStringLiteral("Button15")});
}

void AccessibilityTest::tabWalksThePage()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    openEveryPage();
    Form2->PageControl1->setCurrentIndex(page);
    Form2->show();
    QApplication::setActiveWindow(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    Form2->Edit1->setFocus(Qt::TabFocusReason);

    QStringList walked = focusNames();
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked += focusNames();
    }
    QCOMPARE(walked, order);
}

// The right-click that reloads a preview picture is also the context-menu key on it.
void AccessibilityTest::contextKeyReloadsAPicture()
{
    Form2->openPage(Form2->TabSheet5);
    Form2->show();
    QApplication::setActiveWindow(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    Form2->Image22->setFocus(Qt::TabFocusReason);
    QVERIFY(Form2->Image22->hasFocus());

    // What the window system sends the focused control for the context-menu key.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(QApplication::focusWidget(), &key);
    // No skin is chosen: the reload looks for the picture and reports it missing.
    QTRY_COMPARE(m_env->dialogs().texts(ScriptedDialogs::Box::Exception).size(), 1);
    QVERIFY(m_env->dialogs().texts().first().contains(QStringLiteral("fademsg.bmp")));

    // A screen reader's "show menu" action does the same.
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(Form2->Image24);
    QVERIFY(picture->actionInterface());
    picture->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QCOMPARE(m_env->dialogs().texts(ScriptedDialogs::Box::Exception).size(), 2);
    QVERIFY(m_env->dialogs().texts().last().contains(QStringLiteral("fadehlp.bmp")));
}

void AccessibilityTest::keysPressTheAboutLink()
{
    Form4->show();
    QApplication::setActiveWindow(Form4);
    QVERIFY(QTest::qWaitForWindowActive(Form4));
    QCOMPARE(QApplication::focusWidget(), Form4->OKButton);
    QTest::keyClick(Form4->OKButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form4->Label1);

    QTest::keyClick(Form4->Label1, Qt::Key_Space);
    QCOMPARE(m_env->desktopRequests(), QStringList{TForm4::SiteAddress});
    QVERIFY(Form4->isVisible());

    // A screen reader presses it through its action.
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(Form4->Label1);
    QCOMPARE(link->role(), QAccessible::Link);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_env->desktopRequests().size(), 2);

    // Enter stays with the box's default button, wherever the focus is.
    QTest::keyClick(Form4->Label1, Qt::Key_Return);
    QVERIFY(!Form4->isVisible());
    QCOMPARE(m_env->desktopRequests().size(), 2);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
