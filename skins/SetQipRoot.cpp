// Setting the QIP root: the folder dialog (starting at a QIP found on the machine when the usual
// folder is missing), the stored root, the staging folder and the catalogue rebuilt from it.

#include "app/Unit2.h"

#include "engine/Catalogue.h"
#include "engine/OutcomeTexts.h"
#include "engine/QipRoot.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"
#include "settings/TextTable.h"
#include "skins/FillCatalogue.h"

namespace {

// The dialog starts here when the folder exists, never at the stored root.
const QString DialogStartFolder = QStringLiteral("c:\\Program Files\\QIP");
const QString Prompt = QStringLiteral("!Выбор тут!");

} // namespace

void TForm2::Button1Click()
{
    Label21->setText(QStringLiteral(" "));
    SettingsKey key;
    playCue(key, DataPath::Click);

    // A root was stored before: the caption asks for a new one.
    const bool changing = key.exists(SettingsValue::Dir);
    QString folder;
    QString start = DialogStartFolder;
    if (!platform::isFolder(start) && !foundQipStartFolder().isEmpty())
        start = foundQipStartFolder();
    const QString caption = changing ? QStringLiteral("Укажите новый путь к корневому каталогу QIP'а")
                                     : QStringLiteral("Укажите путь к корневому каталогу QIP'а");
    // Cancelling leaves the root, the stored skin and the list as they were: storing the shown
    // text again would turn the no-root notice into a root, or forget the chosen skin for nothing.
    if (!platform::selectDirectory(caption, start, folder))
        return;
    setChosenQipRoot(folder);
}

void TForm2::setChosenQipRoot(const QString &folder)
{
    SettingsKey key;
    // A root was stored before: the user changes it rather than sets it for the first time.
    const bool changing = key.exists(SettingsValue::Dir);
    Edit1->setText(folder);

    engine::storeQipRoot(Edit1->text());
    ComboBox1->setEnabled(true);
    // SkinName was just deleted, so on a change the text field empties.
    if (!engine::usableSkinPackages(Edit1->text()).isEmpty())
        ComboBox1->setEditText(changing ? key.read(SettingsValue::SkinName) : Prompt);

    {
        engine::recordQipRootInTextTable(Edit1->text());
        const TextTable table;
        Edit1->setText(key.read(SettingsValue::Dir));
        Label21->setText(table.text(QStringLiteral("Help"), changing ? QStringLiteral("1(3)") : QStringLiteral("1")));
    }
    if (changing)
        Memo1->clear();
    else
        Memo2->clear();
    playCue(key, DataPath::Yes);

    platform::showMessage(engine::qipRootStoredMessage(Edit1->text(), changing));
    // Until the message is closed the list still shows the previous root's packages.
    FillSkinCatalogue(ComboBox1, Edit1->text(), true);
}
