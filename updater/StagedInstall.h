#pragma once

#include "updating/UpdateCommit.h"
#include "updating/UpdateJournal.h"

#include <QString>

namespace velmoro {

// All-or-nothing replacement of files in the program folder. Every file of a version is checked
// against its signed length and SHA-256 and written into the work folder; only when all are there do
// they move into place, under a journal that lets the next start finish or undo an interrupted move.
class StagedInstall
{
public:
    enum class Refusal {
        None,
        Length, // not the signed length
        Hash, // not the signed SHA-256
        Link, // a symbolic link on the way to the file in the program folder
        Storage, // the work folder or the program folder could not be written
    };

    explicit StagedInstall(const QString& programFolder);

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    Refusal lastRefusal() const { return m_refusal; }

    // Writes bytes as the new content of relativePath (normalised, inside the program folder) when
    // they have the signed length and SHA-256 (hex).
    bool stage(const QString& relativePath, const QByteArray& bytes, qint64 length, const QString& sha256);
    // Moves the staged files into the program folder and records version in settingsPath.
    bool commit(const QString& version, const QString& settingsPath);

private:
    bool refuse(Refusal refusal, const QString& why);

    QString m_folder;
    UpdateCommit m_commit;
    UpdateJournal m_journal;
    bool m_ready = false;
    QString m_error;
    Refusal m_refusal = Refusal::None;
};

} // namespace velmoro
