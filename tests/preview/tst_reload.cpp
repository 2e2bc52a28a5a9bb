// Right-clicking a picture of the other-windows preview reloads that picture, and only that
// one, from the chosen skin package.

#include "tests/preview/PreviewFixture.h"
#include "tests/support/Pointer.h"
#include "tests/support/WindowSuite.h"

#include <QWindow>

using namespace previewFixture;

namespace {

// Listed in the same order as the built-in base names in openingThePageLoadsNothing, which pairs
// the two lists by index.
const QStringList OtherWindowsImages{"Image20", "Image21", "Image22", "Image23", "Image24", "Image25", "Image26"};

platform::ImageBox *imageNamed(const QString &name)
{
    return Form2->findChild<platform::ImageBox *>(name);
}

// Takes a snapshot of all seven pictures keyed by image name. Comparing two snapshots checks every
// picture at once, so a load that touched any other image shows up as a mismatch.
QMap<QString, QImage> otherWindowsPictures()
{
    QMap<QString, QImage> pictures;
    for (const QString &name : OtherWindowsImages)
        pictures.insert(name, pictureOf(imageNamed(name)));
    return pictures;
}

// A right-click as the window system delivers it, near the picture's top-left corner.
// Inside the picture, clear of the frame.
const QPoint PictureSpot(6, 6);

} // namespace

class ReloadTest : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { loadBuiltInPictures(); }

    void rightClickLoadsThatPictureOnly_data();
    void rightClickLoadsThatPictureOnly();
    void missingPictureLeavesEveryPictureAsItWas_data();
    void missingPictureLeavesEveryPictureAsItWas();
    void openingThePageLoadsNothing();
    void loadedPicturesStayWhileThePageIsClosed();

private:
    QString openOtherWindows(const QString &skin);
};

// Starts with sounds on, chooses `skin` and opens the other-windows page through the chooser.
QString ReloadTest::openOtherWindows(const QString &skin)
{
    // Sounds are switched on so that a cue, if the right-click gave one, would be recorded and
    // fail the empty-sounds check.
    const QString root = startWithDemoQip(*m_env, true);
    chooseSkin(skin);
    Form3->Button3->click();
    // Cues from choosing the skin and opening the page are dropped here, so a test that checks
    // sounds afterwards sees only what its own actions caused.
    m_env->clearSounds();
    return root;
}

void ReloadTest::rightClickLoadsThatPictureOnly_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("splash") << "Image20"
                            << "splash.bmp" << true;
    QTest::newRow("message title") << "Image21"
                                   << "fademsgt.bmp" << false;
    QTest::newRow("message body") << "Image22"
                                  << "fademsg.bmp" << false;
    QTest::newRow("help title") << "Image23"
                                << "fadehlpt.bmp" << false;
    QTest::newRow("help body") << "Image24"
                               << "fadehlp.bmp" << false;
    QTest::newRow("service title") << "Image25"
                                   << "fadesrvt.bmp" << false;
    QTest::newRow("service body") << "Image26"
                                  << "fadesrv.bmp" << false;
}

void ReloadTest::rightClickLoadsThatPictureOnly()
{
    QFETCH(QString, image);
    QFETCH(QString, file);
    QFETCH(bool, stretched);
    const QString root = openOtherWindows(QStringLiteral("Ember.VX"));
    // Starts from the pictures as they are now and changes only the clicked one. Any other picture
    // that moved would then fail the map comparison.
    QMap<QString, QImage> expected = otherWindowsPictures();
    const QImage skinPicture = bitmapFile(packageOf(root, QStringLiteral("Ember.VX/")) + file);
    // Precondition: the package's picture must differ from what is shown, or a reload could not be
    // told apart from no reload.
    QVERIFY(expected[image] != skinPicture);
    expected[image] = skinPicture;

    rightClick(imageNamed(image), PictureSpot);
    QCOMPARE(otherWindowsPictures(), expected);
    // Only the splash row expects stretching; the six title and body pictures keep their natural
    // size.
    QCOMPARE(imageNamed(image)->stretch(), stretched);
    QVERIFY(m_env->sounds().isEmpty());
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    // The right-click must not switch the page away from the other-windows tab.
    QCOMPARE(activePage(), Form2->TabSheet5);
}

void ReloadTest::missingPictureLeavesEveryPictureAsItWas_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("file");
    QTest::newRow("splash") << "Image20"
                            << "splash.bmp";
    QTest::newRow("message body") << "Image22"
                                  << "fademsg.bmp";
    QTest::newRow("service title") << "Image25"
                                   << "fadesrvt.bmp";
}

void ReloadTest::missingPictureLeavesEveryPictureAsItWas()
{
    QFETCH(QString, image);
    QFETCH(QString, file);
    // The demo's broken package holds only the two backgrounds.
    const QString root = openOtherWindows(QStringLiteral("Broken.VX"));
    // Taken after the page opens, before the click, so any change to any picture caused by the
    // failed load shows in the comparison.
    const QMap<QString, QImage> before = otherWindowsPictures();

    rightClick(imageNamed(image), PictureSpot);
    const QStringList errors = errorsShown(*m_env);
    QCOMPARE(errors.size(), 1);
    // The error must name the missing file by its full path inside the chosen package, not just
    // the package.
    QVERIFY2(errors[0].contains(packageOf(root, QStringLiteral("Broken.VX/")) + file), qPrintable(errors[0]));
    QCOMPARE(otherWindowsPictures(), before);
}

void ReloadTest::openingThePageLoadsNothing()
{
    // Even a package that does not exist gives no box: the page's pictures load on request.
    openOtherWindows(QStringLiteral("Nowhere.VX"));
    QVERIFY(isTabShown(Form2->TabSheet5));
    QVERIFY(m_env->dialogs().boxes().isEmpty());
    // Built-in base names, paired by index with OtherWindowsImages. Each image must still show its
    // resource picture, passed through comparable() so that both sides are compared the same way.
    const QStringList builtIn{"splash", "fademsgt", "fademsg", "fadehlpt", "fadehlp", "fadesrvt", "fadesrv"};
    for (int i = 0; i < OtherWindowsImages.size(); ++i)
        QCOMPARE(pictureOf(imageNamed(OtherWindowsImages[i])),
                 comparable(QImage(QStringLiteral(":/pictures/builtin_%1.png").arg(builtIn[i]))));
}

void ReloadTest::loadedPicturesStayWhileThePageIsClosed()
{
    const QString root = openOtherWindows(QStringLiteral("Aurora.VX"));
    rightClick(Form2->Image24, PictureSpot);
    const QMap<QString, QImage> loaded = otherWindowsPictures();
    QCOMPARE(loaded[QStringLiteral("Image24")], bitmapFile(packageOf(root, QStringLiteral("Aurora.VX/fadehlp.bmp"))));

    // Button13 closes the page. A different skin is then chosen and the page reopened, so the
    // pictures still showing must be the ones loaded from Aurora, not Lagoon's.
    QTest::mouseClick(Form2->Button13, Qt::LeftButton);
    QVERIFY(!isTabShown(Form2->TabSheet5));
    chooseSkin(QStringLiteral("Lagoon.VX"));
    Form3->Button3->click();
    QCOMPARE(activePage(), Form2->TabSheet5);
    QCOMPARE(otherWindowsPictures(), loaded);
}

QTEST_MAIN(ReloadTest)
#include "tst_reload.moc"
