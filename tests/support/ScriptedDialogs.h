#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>
#include <optional>

// Answers the program's modal boxes in tests and records them in order.
class ScriptedDialogs final : public platform::DialogSeam
{
public:
    struct Box
    {
        enum Kind { Message, Exception, Folder, File, Question, Report } kind;
        QString title;
        QString text; // the message, the report's text, or the folder or file dialog's caption
        QString startFolder; // folder and file dialogs only: the native start folder it was given
        QStringList buttons; // question only: its buttons; file dialog: its filter
    };

    // The next folder dialog returns this native folder; std::nullopt cancels it.
    void answerFolder(std::optional<QString> folder) { m_folders.enqueue(std::move(folder)); }
    // The next file dialog returns this native file; std::nullopt cancels it.
    void answerFile(std::optional<QString> file) { m_files.enqueue(std::move(file)); }
    // The next question is answered with the button of this text.
    void answerQuestion(const QString &button) { m_answers.enqueue(button); }
    // Called while a box is "open" (the real ones run the event loop), e.g. to check state.
    void setOnBox(std::function<void(const Box &)> onBox) { m_onBox = std::move(onBox); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    QStringList texts(Box::Kind kind) const;
    void clear() { m_boxes.clear(); }

    void message(const QString &title, const QString &text) override;
    void exception(const QString &title, const QString &message) override;
    bool selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder) override;
    bool openFile(const QString &caption, const QString &nativeStartFolder, const QString &filter,
                  QString &file) override;
    int question(const QString &title, const QString &text, const QStringList &buttons) override;
    void report(const QString &title, const QString &text) override;

private:
    void record(Box box);

    QList<Box> m_boxes;
    QQueue<std::optional<QString>> m_folders;
    QQueue<std::optional<QString>> m_files;
    QQueue<QString> m_answers;
    std::function<void(const Box &)> m_onBox;
};
