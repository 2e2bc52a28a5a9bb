#pragma once

#include "engine/QipSearch.h"

#include <QObject>
#include <thread>

// The QIP installations found on this machine, as the main window offers them: the search runs
// on a thread of its own and reports back on the window's thread.
class FoundQip final : public QObject
{
    Q_OBJECT

public:
    explicit FoundQip(QObject *parent);
    ~FoundQip() override; // waits for a search still running: it ends within its budget

    // Starts a search unless one is running.
    void start();
    bool searching() const { return m_searching; }
    bool searched() const { return m_searched; }
    const QList<engine::QipInstallation> &installations() const { return m_result.installations; }

signals:
    void finished();

private:
    void takeResult(const engine::QipSearchResult &result);

    std::thread m_thread;
    bool m_searching = false;
    bool m_searched = false;
    engine::QipSearchResult m_result;
};
