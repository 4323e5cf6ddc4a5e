#include "StagedInstall.h"

#include "common/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmoro {

StagedInstall::StagedInstall(const QString& programFolder)
    : m_folder(QDir(programFolder).absolutePath())
{
    // Beside the program folder, so moving into place is a rename on the same file system.
    const QFileInfo folder(m_folder);
    m_staging = std::make_unique<QTemporaryDir>(folder.absolutePath() + u'/' + folder.fileName()
                                                + QStringLiteral(".update-XXXXXX"));
    if (!m_staging->isValid())
        fail(QStringLiteral("cannot create a staging folder beside ") + m_folder + QStringLiteral(": ")
             + m_staging->errorString());
}

StagedInstall::~StagedInstall() = default;

bool StagedInstall::IsReady() const
{
    return m_staging && m_staging->isValid() && m_error.isEmpty();
}

bool StagedInstall::fail(const QString& why, bool verification)
{
    if (m_error.isEmpty()) {
        m_error = why;
        m_failedVerification = verification;
    }
    return false;
}

bool StagedInstall::Stage(const QString& fileName, const QByteArray& bytes, const QString& sha256)
{
    if (!IsReady())
        return false;
    const QString actual = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    if (sha256.isEmpty())
        return fail(fileName + QStringLiteral(": the update info gives no SHA-256 for this file"), true);
    if (actual.compare(sha256, Qt::CaseInsensitive) != 0)
        return fail(fileName + QStringLiteral(": SHA-256 mismatch, got ") + actual, true);
    const QString staged = m_staging->filePath(fileName);
    QString why;
    // Programs and scripts must stay runnable once in place.
    if (!AtomicFile::write(staged, bytes, 0755, &why))
        return fail(why);
    m_staged.removeAll(fileName);
    m_staged.append(fileName);
    return true;
}

bool StagedInstall::Commit()
{
    if (!IsReady())
        return false;
    const QString backup = m_staging->filePath(QStringLiteral(".previous"));
    if (!QDir().mkpath(backup))
        return fail(QStringLiteral("cannot create ") + backup);
    QStringList placed;
    QStringList backedUp;
    for (const QString& name : m_staged) {
        const QString target = m_folder + u'/' + name;
        if (QFileInfo::exists(target)) {
            if (!QFile::rename(target, backup + u'/' + name)) {
                rollBack(placed, backedUp);
                return fail(QStringLiteral("cannot move aside ") + target);
            }
            backedUp.append(name);
        }
        if (!QFile::rename(m_staging->filePath(name), target)) {
            rollBack(placed, backedUp);
            return fail(QStringLiteral("cannot put in place ") + target);
        }
        placed.append(name);
    }
    return true;
}

void StagedInstall::rollBack(const QStringList& placed, const QStringList& backedUp)
{
    const QString backup = m_staging->filePath(QStringLiteral(".previous"));
    for (const QString& name : placed)
        QFile::remove(m_folder + u'/' + name);
    for (const QString& name : backedUp)
        QFile::rename(backup + u'/' + name, m_folder + u'/' + name);
}

} // namespace velmoro
