#pragma once

#include "updating/UpdateJournal.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace velmoro {

// Moves a checked set of new files into the program folder so that a crash, a kill or a power cut at
// any moment leaves, once the next start has recovered, either the whole old set or the whole new one.
// The new files wait in a work folder beside the program folder ("<folder>.update/new"); the journal
// there names the set before the first file moves; replaced files are kept ("<folder>.update/old")
// until the version is recorded. One process at a time holds the folder's update lock.
class UpdateCommit
{
public:
    enum class Recovery {
        Nothing, // no interrupted commit
        Finished, // the new set was whole and is now in place, its version recorded
        RolledBack, // the old set is back
        Busy, // another process holds the lock (an update is running)
        // The journal is unreadable or refused, the work folder is not this user's own alone, or a file
        // could not be moved back; left as found.
        Failed,
    };

    explicit UpdateCommit(const QString& programFolder);
    ~UpdateCommit();

    // Takes the lock, recovers an interrupted commit and makes an empty work folder.
    bool open(QString* error);
    // Where the new content of relativePath is to be written before Commit.
    QString stagedPath(const QString& relativePath) const;

    // Moves every journal entry's staged file into place and records the version; on a failure puts the
    // old files back. The work folder is gone afterwards, unless a file could not be put back: then the
    // journal stays for the next start.
    bool commit(const UpdateJournal& journal, QString* error);

    // Finishes or rolls back a commit an earlier process left unfinished.
    static Recovery recover(const QString& programFolder, QString* detail = nullptr);
    static QString workFolder(const QString& programFolder);

private:
    QString newPath(const QString& relativePath) const;
    QString oldPath(const QString& relativePath) const;
    QString journalPath() const;
    bool lock();
    Recovery recoverLocked(QString* detail);
    // "" when the journal names only what an update may touch; else why it is refused.
    QString refusalOf(const UpdateJournal& journal) const;
    bool canFinish(const UpdateJournal& journal) const;
    bool moveForward(const UpdateJournal& journal, QString* error);
    // False when a file could not be put back.
    bool rollBack(const UpdateJournal& journal);
    bool recordVersion(const UpdateJournal& journal, QString* error) const;
    void finish(const UpdateJournal& journal);

    QString m_folder; // absolute, no trailing "/"
    QString m_work;
    std::unique_ptr<QLockFile> m_lock;
    QString m_refusal; // why the lock beside the folder is not to be used
};

} // namespace velmoro
