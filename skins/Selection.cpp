// Choosing a skin: the choice is stored, recorded for QIP and described.

#include "app/Unit2.h"

#include "platform/TextList.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"
#include "skins/SkinNameCheck.h"
#include "skins/SkinPaths.h"

namespace {

// The memo keeps every paragraph at a cost of hundreds of bytes and lays each one out whole.
// So the description's lines are gathered into paragraphs of at most this many characters,
// joined by line separators, which show (and read back) as line breaks; a longer line is cut
// into paragraphs of this length. A huge or binary file then costs a few times its size and
// never holds the window.
constexpr qsizetype ParagraphLength = 4096;

QString shownDescription(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1 + line.size() / ParagraphLength;
    QString text;
    text.reserve(size);
    qsizetype paragraphStart = 0;
    const auto newParagraph = [&] {
        text += QLatin1Char('\n');
        paragraphStart = text.size();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (i > 0 && text.size() - paragraphStart + line.size() < ParagraphLength)
            text += QChar::LineSeparator;
        else if (i > 0)
            newParagraph();
        for (qsizetype at = 0; at < line.size(); at += ParagraphLength) {
            if (at > 0)
                newParagraph();
            text += line.mid(at, ParagraphLength);
        }
    }
    return text;
}

} // namespace

void TForm2::ComboBox1Change()
{
    {
        SettingsKey key;
        playCue(key, DataPath::RelativeDeployment);
        // A typed name is taken like a chosen one: nothing checks it against the list.
        const QString skin = ComboBox1->currentText();
        key.write(SettingsValue::SkinName, skin);
        // The current-skin record installation may hand to QIP: the skin, then "1".
        Memo2->setPlainText(skin + QStringLiteral("\n1"));
        Memo1->clear();

        // A name that could lead outside the staging folder is never used to read a file.
        if (refuseUnusableSkinName(skin))
            return;
        // The lines are gone before the memo takes its own copy of the text: a large file
        // is held twice at most, not three times.
        const QString description =
            shownDescription(platform::loadTextLines(SkinPath::packageFile(Edit1->text(), skin, QStringLiteral("\\desc.txt"))));
        Memo1->setPlainText(description);

        if (key.exists(SettingsValue::Help))
            Label21->setText(TextTable().text(QStringLiteral("Help"), QStringLiteral("2")));
    }
    Button2->setEnabled(true);
    Button3->setEnabled(true);
}
