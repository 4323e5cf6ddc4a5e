/*
 * Stages verified update files and commits them in one step. Each stage call runs its checks in
 * order: duplicate name, length, SHA-256, then symbolic links on the path. It then writes the
 * bytes to a staged path, keeping the old file's permissions, and records the file in a journal.
 * Commit hands that journal, with the version and settings path, to the commit object. The first
 * refusal sticks and blocks every later stage and commit.
 */
#include "StagedInstall.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolderPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

namespace velmoro {

StagedInstall::StagedInstall(const QString& programFolder)
    : m_folder(QDir(programFolder).absolutePath())
    , m_commit(programFolder)
{
    // If the commit area cannot be opened, the object starts out refused as a storage error.
    m_ready = m_commit.open(&m_error);
    if (!m_ready)
        m_refusal = Refusal::Storage;
}

bool StagedInstall::refuse(Refusal refusal, const QString& why)
{
    // Only the first refusal and its message are kept; later calls still return false but leave
    // them unchanged.
    if (m_refusal == Refusal::None) {
        m_refusal = refusal;
        m_error = why;
    }
    return false;
}

bool StagedInstall::stage(const QString& relativePath, const QByteArray& bytes, qint64 length, const QString& sha256)
{
    if (!isReady() || m_refusal != Refusal::None)
        return false;
    // Naming the same relative path twice refuses the whole install, not only the second file.
    for (const UpdateJournal::Entry& entry : std::as_const(m_journal.entries)) {
        if (entry.path == relativePath)
            return refuse(Refusal::Storage, relativePath + QStringLiteral(" is named twice"));
    }
    if (bytes.size() != length)
        return refuse(Refusal::Length,
                      relativePath + QStringLiteral(": ") + QString::number(bytes.size())
                          + QStringLiteral(" bytes where the signed length is ") + QString::number(length));
    const QString actual = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // The hex digests are compared case-insensitively, and an empty expected hash always refuses.
    if (sha256.isEmpty() || actual.compare(sha256, Qt::CaseInsensitive) != 0)
        return refuse(Refusal::Hash, relativePath + QStringLiteral(": SHA-256 mismatch, got ") + actual);
    // Any symbolic link along the target's path refuses the file.
    if (const QString link = ProgramFolderPath::linkOnTheWay(m_folder, relativePath); !link.isEmpty())
        return refuse(Refusal::Link,
                      m_folder + u'/' + link + QStringLiteral(" is a symbolic link; nothing is written through it"));
    const QString target = m_folder + u'/' + relativePath;
    const QString staged = m_commit.stagedPath(relativePath);
    // A replaced file keeps its permissions; a new one may be a program.
    struct stat existing
    {
    };
    // lstat reads the entry at target without following it, and a missing target makes hadOld
    // false.
    const bool hadOld = ::lstat(QFile::encodeName(target).constData(), &existing) == 0;
    // The mask keeps the permission, setuid, setgid and sticky bits. A new file gets 0755, that is
    // rwxr-xr-x.
    const unsigned mode = hadOld ? (existing.st_mode & 07777u) : 0755u;
    QString why;
    if (!QDir().mkpath(QFileInfo(staged).path()) || !AtomicFile::write(staged, bytes, mode, &why))
        return refuse(Refusal::Storage, why.isEmpty() ? QStringLiteral("cannot write ") + staged : why);
    // The journal keeps the computed hash and whether an older file existed.
    m_journal.entries.append({relativePath, actual, hadOld});
    return true;
}

bool StagedInstall::commit(const QString& version, const QString& settingsPath)
{
    if (!isReady() || m_refusal != Refusal::None)
        return false;
    m_journal.version = version;
    // Stored as an absolute path so it does not depend on the working directory.
    m_journal.settingsPath = QFileInfo(settingsPath).absoluteFilePath();
    QString why;
    if (!m_commit.commit(m_journal, &why))
        return refuse(Refusal::Storage, why);
    return true;
}

} // namespace velmoro
