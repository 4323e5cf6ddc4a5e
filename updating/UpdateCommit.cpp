#include "UpdateCommit.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "common/ProgramFolderPath.h"
#include "keywords/SettingsKeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoro {

namespace {

void tell(QString* detail, const QString& text)
{
    if (detail)
        *detail = text;
}

bool fail(QString* error, const QString& why)
{
    tell(error, why);
    return false;
}

// lstat: a symbolic link counts as itself, never as what it points to.
bool present(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isLink(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// rename(2) replaces an existing target in one step, which QFile::rename does not.
bool moveOver(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString sha256Of(const QString& path)
{
    if (isLink(path))
        return {};
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString parentOf(const QString& path)
{
    return QFileInfo(path).path();
}

// Beside a program folder that may sit in a folder others can write to, the work folder, the journal
// and the lock are only trusted when they are this user's own and nobody else may change them: else
// another user could plant a journal or staged files that this user's next start would move in.
QString foreignReason(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return path + QStringLiteral(" is a symbolic link");
    if (info.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + QStringLiteral(" may be written by other users");
    return {};
}

} // namespace

UpdateCommit::UpdateCommit(const QString& programFolder)
    : m_folder(QDir(programFolder).absolutePath())
    , m_work(workFolder(programFolder))
{
}

UpdateCommit::~UpdateCommit()
{
    // Files staged for a commit that never came are of no use to anyone.
    if (m_lock && m_lock->isLocked() && !QFileInfo::exists(journalPath()))
        QDir(m_work).removeRecursively();
}

QString UpdateCommit::workFolder(const QString& programFolder)
{
    // Beside the program folder: moving into place is then a rename on the same file system.
    const QFileInfo folder(QDir(programFolder).absolutePath());
    return folder.absolutePath() + u'/' + folder.fileName() + QStringLiteral(".update");
}

QString UpdateCommit::newPath(const QString& relativePath) const
{
    return m_work + QStringLiteral("/new/") + relativePath;
}

QString UpdateCommit::oldPath(const QString& relativePath) const
{
    return m_work + QStringLiteral("/old/") + relativePath;
}

QString UpdateCommit::journalPath() const
{
    return m_work + QStringLiteral("/journal");
}

QString UpdateCommit::stagedPath(const QString& relativePath) const
{
    return newPath(relativePath);
}

bool UpdateCommit::lock()
{
    if (!m_lock) {
        if (const QString why = foreignReason(m_work + QStringLiteral(".lock")); !why.isEmpty()) {
            m_refusal = why;
            return false;
        }
        m_lock = std::make_unique<QLockFile>(m_work + QStringLiteral(".lock"));
        // Downloads may hold it for minutes: only a holder that no longer runs makes it stale.
        m_lock->setStaleLockTime(0);
    }
    // A lock left by a process that was killed is stale and taken over.
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool UpdateCommit::open(QString* error)
{
    if (!lock())
        return fail(error, m_refusal.isEmpty() ? QStringLiteral("another process is updating ") + m_folder : m_refusal);
    QString detail;
    const Recovery recovered = recoverLocked(&detail);
    if (recovered == Recovery::Failed)
        return fail(error, detail);
    if (QFileInfo::exists(m_work) && !QDir(m_work).removeRecursively())
        return fail(error, QStringLiteral("cannot empty ") + m_work);
    if (::mkdir(QFile::encodeName(m_work).constData(), 0700) != 0 || !QDir().mkpath(m_work + QStringLiteral("/new")))
        return fail(error, QStringLiteral("cannot create ") + m_work);
    return true;
}

UpdateCommit::Recovery UpdateCommit::recover(const QString& programFolder, QString* detail)
{
    UpdateCommit commit(programFolder);
    if (!commit.lock()) {
        if (!commit.m_refusal.isEmpty()) {
            tell(detail, commit.m_refusal + QStringLiteral("; an interrupted update there is not recovered"));
            return Recovery::Failed;
        }
        tell(detail, QStringLiteral("another process is updating ") + commit.m_folder);
        return Recovery::Busy;
    }
    return commit.recoverLocked(detail);
}

UpdateCommit::Recovery UpdateCommit::recoverLocked(QString* detail)
{
    if (!present(m_work))
        return Recovery::Nothing;
    for (const QString& path : {m_work, journalPath()}) {
        if (const QString why = foreignReason(path); !why.isEmpty()) {
            tell(detail, why + QStringLiteral("; nothing of it is used, moved or deleted"));
            return Recovery::Failed;
        }
    }
    QFile file(journalPath());
    if (!file.exists()) {
        // Only staged downloads: the program folder was never touched.
        QDir(m_work).removeRecursively();
        return Recovery::Nothing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        tell(detail, QStringLiteral("cannot read ") + journalPath());
        return Recovery::Failed;
    }
    const auto journal = UpdateJournal::fromText(file.readAll());
    file.close();
    if (!journal) {
        tell(detail, journalPath() + QStringLiteral(" is not a whole journal; left as it is"));
        return Recovery::Failed;
    }
    if (const QString why = refusalOf(*journal); !why.isEmpty()) {
        tell(detail, journalPath() + QStringLiteral(" is refused, nothing moved or deleted: ") + why);
        return Recovery::Failed;
    }
    QString why;
    if (canFinish(*journal) && moveForward(*journal, &why) && recordVersion(*journal, &why)) {
        finish(*journal);
        tell(detail, QStringLiteral("finished the interrupted update to version ") + journal->version);
        return Recovery::Finished;
    }
    if (!rollBack(*journal)) {
        // The journal stays, so that a later start can try again.
        tell(detail,
             QStringLiteral("cannot put back the files the update to version ") + journal->version
                 + QStringLiteral(" replaced"));
        return Recovery::Failed;
    }
    finish(*journal);
    tell(detail,
         QStringLiteral("rolled back the interrupted update to version ") + journal->version
             + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
    return Recovery::RolledBack;
}

QString UpdateCommit::refusalOf(const UpdateJournal& journal) const
{
    // The rules the update info's file lines pass before anything is fetched.
    QSet<QString> seen;
    for (const UpdateJournal::Entry& entry : journal.entries) {
        const auto normal = ProgramFolderPath::normalise(entry.path);
        if (!normal || *normal != entry.path)
            return entry.path + QStringLiteral(" is no path inside the program folder");
        if (entry.path.compare(SettingsKeys::FileName, Qt::CaseInsensitive) == 0)
            return QStringLiteral("the settings file is no release file");
        if (seen.contains(entry.path))
            return entry.path + QStringLiteral(" is named twice");
        seen.insert(entry.path);
        if (const QString link = ProgramFolderPath::linkOnTheWay(m_folder, entry.path); !link.isEmpty())
            return m_folder + u'/' + link + QStringLiteral(" is a symbolic link");
    }
    if (journal.settingsPath != m_folder + u'/' + SettingsKeys::FileName)
        return QStringLiteral("the version would be recorded outside the program folder's settings file: ")
            + journal.settingsPath;
    return {};
}

bool UpdateCommit::canFinish(const UpdateJournal& journal) const
{
    for (const UpdateJournal::Entry& entry : journal.entries) {
        const QString staged = newPath(entry.path);
        const QString where = present(staged) ? staged : m_folder + u'/' + entry.path;
        if (sha256Of(where) != entry.sha256)
            return false;
    }
    return true;
}

bool UpdateCommit::commit(const UpdateJournal& journal, QString* error)
{
    QString why;
    if (!AtomicFile::write(journalPath(), journal.toText(), 0600, &why))
        return fail(error, why);
    if (moveForward(journal, &why) && recordVersion(journal, &why)) {
        finish(journal);
        return true;
    }
    // Only a whole rollback ends the journal; otherwise the next start tries again.
    if (rollBack(journal))
        finish(journal);
    return fail(error, why);
}

bool UpdateCommit::moveForward(const UpdateJournal& journal, QString* error)
{
    for (const UpdateJournal::Entry& entry : journal.entries) {
        const QString staged = newPath(entry.path);
        if (!present(staged))
            continue; // moved before an interruption
        const QString target = m_folder + u'/' + entry.path;
        const QString link = ProgramFolderPath::linkOnTheWay(m_folder, entry.path);
        if (!link.isEmpty())
            return fail(error, m_folder + u'/' + link + QStringLiteral(" is a symbolic link"));
        if (!QDir().mkpath(parentOf(target)))
            return fail(error, QStringLiteral("cannot create the folder of ") + target);
        if (present(target)) {
            const QString backup = oldPath(entry.path);
            if (!QDir().mkpath(parentOf(backup)) || !moveOver(target, backup))
                return fail(error,
                            QStringLiteral("cannot move aside ") + target + QStringLiteral(": ")
                                + QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (!moveOver(staged, target))
            return fail(error,
                        QStringLiteral("cannot put in place ") + target + QStringLiteral(": ")
                            + QString::fromLocal8Bit(std::strerror(errno)));
    }
    return true;
}

bool UpdateCommit::rollBack(const UpdateJournal& journal)
{
    bool whole = true;
    for (const UpdateJournal::Entry& entry : journal.entries) {
        const QString target = m_folder + u'/' + entry.path;
        const QString backup = oldPath(entry.path);
        if (present(backup)) {
            whole = moveOver(backup, target) && whole;
        } else if (!entry.hadOld && !present(newPath(entry.path)) && present(target)) {
            // The file is new in this version and already in place.
            whole = QFile::remove(target) && whole;
        }
    }
    return whole;
}

bool UpdateCommit::recordVersion(const UpdateJournal& journal, QString* error) const
{
    if (!IniFile::setIniValue(
            SettingsKeys::ApplicationSection, SettingsKeys::Version, journal.version, journal.settingsPath))
        return fail(error,
                    QStringLiteral("cannot record version ") + journal.version + QStringLiteral(" in ")
                        + journal.settingsPath);
    return true;
}

void UpdateCommit::finish(const UpdateJournal& journal)
{
    // The moves must be on disk before the journal that could redo or undo them is gone.
    QSet<QString> folders{m_folder};
    for (const UpdateJournal::Entry& entry : journal.entries)
        folders.insert(parentOf(m_folder + u'/' + entry.path));
    for (const QString& folder : folders)
        syncFolder(folder);
    QFile::remove(journalPath());
    syncFolder(m_work);
    QDir(m_work).removeRecursively();
}

} // namespace velmoro
