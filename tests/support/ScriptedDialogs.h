#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <optional>

// Answers the program's modal boxes in tests and records them in order.
class ScriptedDialogs final : public platform::DialogSeam
{
public:
    struct Box
    {
        enum Kind { Message, Exception, Folder } kind;
        QString title;
        QString text; // the message, or the folder dialog's caption
        QString startFolder; // folder dialog only: the native start folder it was given
    };

    // The next folder dialog returns this native folder; std::nullopt cancels it.
    void answerFolder(std::optional<QString> folder) { m_folders.enqueue(std::move(folder)); }
    // Called while a box is "open" (the real ones run the event loop), e.g. to check state.
    void setOnBox(std::function<void(const Box &)> onBox) { m_onBox = std::move(onBox); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    QStringList texts(Box::Kind kind) const;
    void clear() { m_boxes.clear(); }

    void message(const QString &title, const QString &text) override;
    void exception(const QString &title, const QString &message) override;
    bool selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder) override;

private:
    void record(Box box);

    QList<Box> m_boxes;
    QQueue<std::optional<QString>> m_folders;
    std::function<void(const Box &)> m_onBox;
};
