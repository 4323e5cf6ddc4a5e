#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace velmoro {

// All-or-nothing replacement of files in the program folder. Every file of a version is first written
// into a staging folder beside the program folder and checked against its SHA-256; only when all are
// there are they moved into place, and a move that fails puts every earlier file back.
class StagedInstall
{
public:
    explicit StagedInstall(const QString& programFolder);
    ~StagedInstall();

    bool IsReady() const;
    QString Error() const { return m_error; }
    // The failure was a file that did not match (or lacked) its hash, not a storage problem.
    bool FailedVerification() const { return m_failedVerification; }

    // Writes bytes as fileName into the staging folder when their SHA-256 is sha256 (hex).
    bool Stage(const QString& fileName, const QByteArray& bytes, const QString& sha256);
    // Moves the staged files into the program folder, replacing existing ones.
    bool Commit();

private:
    bool fail(const QString& why, bool verification = false);
    void rollBack(const QStringList& placed, const QStringList& backedUp);

    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_staging;
    QStringList m_staged;
    QString m_error;
    bool m_failedVerification = false;
};

} // namespace velmoro
