// Qt's own texts — the folder dialog's labels and buttons, the text fields' standard context
// menu — speak Russian like the rest of the program once start-up has loaded Qt's translation.

#include "app/Forms.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

class QtTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lineEditMenuIsRussian();
    void folderDialogIsRussian_data();
    void folderDialogIsRussian();
    void folderDialogMayBeTheDesktops();

private:
    // A text a Russian user reads: Cyrillic words, no English word; an accelerator's shortcut
    // ("\tCtrl+Z") and the accelerator mark are not part of it.
    static bool isRussian(const QString &text);
};

bool QtTextsTest::isRussian(const QString &text)
{
    const QString words = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return words.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}")))
        && !words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

void QtTextsTest::initTestCase()
{
    QVERIFY2(loadQtTranslation(), "Qt's Russian translation is missing (qt6-translations-l10n)");
}

void QtTextsTest::lineEditMenuIsRussian()
{
    QLineEdit edit(QStringLiteral("C:\\QIP"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int texts = 0;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++texts;
        QVERIFY2(isRussian(action->text()), qPrintable(action->text()));
    }
    QVERIFY(texts > 0);
}

void QtTextsTest::folderDialogIsRussian_data()
{
    QTest::addColumn<QString>("label");
    // The labels of Qt's own folder dialog, the one shown where the desktop offers none.
    QTest::newRow("look in") << QStringLiteral("lookInLabel");
    QTest::newRow("directory") << QStringLiteral("fileNameLabel");
    QTest::newRow("files of type") << QStringLiteral("fileTypeLabel");
}

void QtTextsTest::folderDialogIsRussian()
{
    QFETCH(QString, label);
    const std::unique_ptr<QFileDialog> dialog
        = platform::makeFolderDialog(QStringLiteral("Укажите путь к корневому каталогу QIP'а"), QString());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const auto *text = dialog->findChild<QLabel *>(label);
    QVERIFY2(text, "Qt's own folder dialog was expected in a session without a desktop");
    QVERIFY2(isRussian(text->text()), qPrintable(text->text()));

    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    for (const QAbstractButton *button : buttons->buttons())
        QVERIFY2(isRussian(button->text()), qPrintable(button->text())); // "Choose", "Cancel"
}

// The dialog leaves the choice of Qt's or the desktop's own dialog to the platform theme.
void QtTextsTest::folderDialogMayBeTheDesktops()
{
    const std::unique_ptr<QFileDialog> dialog = platform::makeFolderDialog(QStringLiteral("x"), QString());
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
}

QTEST_MAIN(QtTextsTest)
#include "tst_qttexts.moc"
