#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Finding QIP on this machine: in every Wine prefix the usual tools keep (its registry first,
// then its usual folders) and on every mounted Windows partition. Reads only; never follows a
// link out of the tree it searches, and ends within its time budget even when a mount hangs.
namespace engine {

// How an installation was found: the tool whose prefix holds it, or a Windows partition.
enum class QipSource { Wine, Winetricks, PlayOnLinux, Bottles, Lutris, CrossOver, Proton, Partition };

struct QipInstallation
{
    QString path; // the installation's absolute native path
    QipSource source = QipSource::Wine;
    QString place; // the prefix folder or the mount point it lies in
    QString placeName; // how the user knows that place: «~/.wine», a bottle's or a game's name
    bool fromRegistry = false; // named by the prefix's uninstall entries
    bool hasIcq5 = false; // holds the stock skin ICQ5
    int skinCount = 0; // folders in its Skins folder
    QDateTime modified; // when its Skins folder last changed
};

// Where to look. The defaults are this user's: the home folder, $WINEPREFIX and the system's
// mount table; tests point them elsewhere.
struct QipSearchPlaces
{
    QString home;
    QString winePrefix; // empty: none
    QString mountTable = QStringLiteral("/proc/self/mounts");
    int budgetMs = 2000;

    // This user's places, or those set for testing.
    static QipSearchPlaces ofThisUser();
};

// Puts `places` in place of this user's (so that the windows a test drives search a home of its
// own); nothing restores them. For tests only.
void setQipSearchPlacesForTesting(std::optional<QipSearchPlaces> places);

struct QipSearchResult
{
    QList<QipInstallation> installations; // each once, the registry's finds first within a place
    QStringList unanswered; // places whose search did not end within the budget, left out
};

// Searches every place, each on a thread of its own so that one that hangs holds back none of
// the others; returns when all have ended or the budget is spent.
QipSearchResult findQipInstallations(const QipSearchPlaces &places = QipSearchPlaces::ofThisUser());

// The installation «Задать» suggests: the first the registry names, else the newest; -1 with none.
int bestQipInstallation(const QList<QipInstallation> &installations);

// How the menus name a source: the tool's name («Wine», «Bottles») or «раздел Windows».
QString qipSourceName(QipSource source);

// «<path> (<where found>)», as the menus list it: «(Wine: ~/.wine)», «(раздел Windows: /media/x)».
QString describeQipInstallation(const QipInstallation &installation);

} // namespace engine
