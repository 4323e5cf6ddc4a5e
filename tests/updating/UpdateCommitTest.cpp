// The commit journal: whatever moment an update was cut off at, recovery leaves one whole release.
#include "support/TempDir.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "updating/UpdateCommit.h"
#include "updating/UpdateJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace velmoro;

namespace {

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && AtomicFile::write(path, bytes, 0644);
}

// Old release: a and lib/b. New release: a, lib/b and the new file lib/c.
struct Release
{
    QString path;
    QByteArray oldContent; // "<missing>" when the file is new
    QByteArray newContent;
};
const QList<Release> Files{
    {u"a"_qs, "old a", "new a"}, {u"lib/b"_qs, "old b", "new b"}, {u"lib/c"_qs, "<missing>", "new c"}};

// A folder with the old release, the new one staged and the journal written: the moment before the
// first file moves. movedFiles of them have then been moved the way the commit moves them.
class InterruptedCommit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program));
        UpdateJournal journal{u"1.1"_qs, settings, {}};
        for (const Release& file : Files) {
            if (file.oldContent != "<missing>")
                ASSERT_TRUE(write(program + u'/' + file.path, file.oldContent));
            ASSERT_TRUE(write(work + u"/new/"_qs + file.path, file.newContent));
            journal.entries.append({file.path, sha(file.newContent), file.oldContent != "<missing>"});
        }
        ASSERT_TRUE(IniFile::setIniValue(u"Application Setting"_qs, u"version"_qs, u"1.0"_qs, settings));
        ASSERT_TRUE(write(work + u"/journal"_qs, journal.toText()));
    }

    // The commit's own steps for one file: the old one aside, the new one in.
    void moveHalf(const Release& file, bool alsoPutInPlace)
    {
        const QString target = program + u'/' + file.path;
        if (QFileInfo::exists(target)) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(work + u"/old/"_qs + file.path).path()));
            ASSERT_EQ(std::rename(qPrintable(target), qPrintable(work + u"/old/"_qs + file.path)), 0);
        }
        if (alsoPutInPlace)
            ASSERT_EQ(std::rename(qPrintable(work + u"/new/"_qs + file.path), qPrintable(target)), 0);
    }

    QString version() const { return IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, settings); }

    void expectWhole(bool newRelease) const
    {
        for (const Release& file : Files)
            EXPECT_EQ(readAll(program + u'/' + file.path), newRelease ? file.newContent : file.oldContent)
                << file.path.toStdString();
        EXPECT_EQ(version(), newRelease ? u"1.1"_qs : u"1.0"_qs);
        EXPECT_FALSE(QFileInfo::exists(work)) << "the work folder stays";
    }

    test::TempDir root;
    const QString program = root.file(u"app"_qs);
    const QString work = root.file(u"app.update"_qs);
    const QString settings = root.file(u"app/velmoro.ini"_qs);
};

TEST_F(InterruptedCommit, BeforeAnyMoveIsFinished)
{
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Finished);
    expectWhole(true);
}

TEST_F(InterruptedCommit, BetweenTheTwoMovesOfAFileIsFinished)
{
    moveHalf(Files[0], true);
    moveHalf(Files[1], false); // lib/b is nowhere in the program folder now
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Finished);
    expectWhole(true);
}

TEST_F(InterruptedCommit, AfterAllMovesRecordsTheVersion)
{
    for (const Release& file : Files)
        moveHalf(file, true);
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Finished);
    expectWhole(true);
}

// A staged file that is not what the journal says (a write lost in a power cut) cannot be finished:
// everything goes back, including the file the new release added.
TEST_F(InterruptedCommit, DamagedNewFileIsRolledBack)
{
    moveHalf(Files[0], true);
    moveHalf(Files[2], true);
    ASSERT_TRUE(write(work + u"/new/lib/b"_qs, "new b, but cut"));
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::RolledBack);
    expectWhole(false);
    EXPECT_FALSE(QFileInfo::exists(program + u"/lib/c"_qs));
}

TEST_F(InterruptedCommit, UnreadableJournalIsLeftAlone)
{
    ASSERT_TRUE(write(work + u"/journal"_qs, "velmoro-update-journal 1\nversion 1.1\n"));
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Failed);
    EXPECT_TRUE(QFileInfo::exists(work + u"/journal"_qs));
    EXPECT_EQ(readAll(program + u"/a"_qs), QByteArray("old a"));
}

TEST_F(InterruptedCommit, RunningUpdateIsNotDisturbed)
{
    QLockFile running(work + u".lock"_qs);
    ASSERT_TRUE(running.tryLock(0));
    // Recovery in this process counts the lock as another holder's only while it is held.
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Busy);
    EXPECT_EQ(readAll(program + u"/a"_qs), QByteArray("old a"));
    running.unlock();
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Finished);
    expectWhole(true);
}

// A journal is followed only where an update may go: a planted line naming anything outside the
// program folder, the settings file or a path through a link refuses the whole journal, and nothing
// is moved or deleted.
TEST_F(InterruptedCommit, AJournalNamingPathsOutsideTheFolderIsRefused)
{
    const QString victim = root.file(u"victim.txt"_qs);
    const QString cases[] = {
        u"file %1 new ../victim.txt"_qs,
        u"file %1 new lib/../../victim.txt"_qs,
        u"file %1 new "_qs + root.file(u"victim.txt"_qs),
        u"file %1 new ./a"_qs,
        u"file %1 old velmoro.ini"_qs,
        u"file %1 old VELMORO.INI"_qs,
        u"file %1 new linked/victim.txt"_qs,
        u"settings "_qs + root.file(u"victim.txt"_qs),
    };
    ASSERT_TRUE(QFile::link(root.path(), program + u"/linked"_qs));
    const QByteArray original = readAll(work + u"/journal"_qs);
    for (const auto& c : cases) {
        const QString line = c.arg(sha("a file a stranger wants deleted"));
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(write(victim, "a file a stranger wants deleted"));
        QList<QByteArray> lines = original.split('\n');
        if (line.startsWith(u"settings "_qs))
            lines[2] = line.toUtf8();
        else
            lines.insert(3, line.toUtf8());
        const QByteArray planted = lines.join('\n');
        ASSERT_TRUE(write(work + u"/journal"_qs, planted));
        QString detail;
        EXPECT_EQ(UpdateCommit::recover(program, &detail), UpdateCommit::Recovery::Failed);
        EXPECT_TRUE(detail.contains(u"refused"_qs)) << detail.toStdString();
        EXPECT_EQ(readAll(victim), QByteArray("a file a stranger wants deleted"));
        EXPECT_EQ(readAll(program + u"/a"_qs), QByteArray("old a"));
        EXPECT_EQ(readAll(work + u"/new/a"_qs), QByteArray("new a"));
        EXPECT_EQ(readAll(work + u"/journal"_qs), planted);
        EXPECT_EQ(version(), u"1.0"_qs);
    }
}

// Staged files and a journal that another user could have written are never moved in.
TEST_F(InterruptedCommit, AWorkFolderOthersCouldWriteIsNotUsed)
{
    const struct
    {
        QString what;
        QString path;
        bool chownToNobody;
        QFile::Permissions permissions;
    } cases[] = {
        {u"work folder writable by all"_qs, work, false, QFile::Permissions(0x7777)},
        {u"journal writable by its group"_qs, work + u"/journal"_qs, false, QFile::Permissions(0x6660)},
        {u"work folder of another user"_qs, work, true, QFile::Permissions(0x7755)},
        {u"lock of another user"_qs, work + u".lock"_qs, true, QFile::Permissions(0x6644)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        if (c.chownToNobody && ::geteuid() != 0) {
            // Only root can give a file away; the writable cases above show the same refusal.
            continue;
        }
        if (!QFileInfo::exists(c.path))
            ASSERT_TRUE(write(c.path, ""));
        const QFile::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.permissions));
        if (c.chownToNobody)
            ASSERT_EQ(::chown(QFile::encodeName(c.path).constData(), 65534, 65534), 0);
        QString detail;
        EXPECT_EQ(UpdateCommit::recover(program, &detail), UpdateCommit::Recovery::Failed);
        EXPECT_FALSE(detail.isEmpty());
        EXPECT_EQ(readAll(program + u"/a"_qs), QByteArray("old a"));
        EXPECT_EQ(readAll(work + u"/new/a"_qs), QByteArray("new a"));
        EXPECT_EQ(version(), u"1.0"_qs);
        // An update run does not use it either.
        UpdateCommit commit(program);
        QString error;
        EXPECT_FALSE(commit.open(&error));
        EXPECT_EQ(readAll(work + u"/new/a"_qs), QByteArray("new a")) << "left as found";
        if (c.chownToNobody)
            ASSERT_EQ(::chown(QFile::encodeName(c.path).constData(), ::geteuid(), ::getegid()), 0);
        ASSERT_TRUE(QFile::setPermissions(c.path, before));
    }
    // Its own again, the interrupted update is finished.
    QFile::remove(work + u".lock"_qs);
    EXPECT_EQ(UpdateCommit::recover(program), UpdateCommit::Recovery::Finished);
    expectWhole(true);
}

TEST(UpdateCommit, StagedFilesWithoutAJournalAreDropped)
{
    test::TempDir root;
    ASSERT_TRUE(write(root.file(u"app/a"_qs), "old a"));
    ASSERT_TRUE(write(root.file(u"app.update/new/a"_qs), "new a"));
    EXPECT_EQ(UpdateCommit::recover(root.file(u"app"_qs)), UpdateCommit::Recovery::Nothing);
    EXPECT_EQ(readAll(root.file(u"app/a"_qs)), QByteArray("old a"));
    EXPECT_FALSE(QFileInfo::exists(root.file(u"app.update"_qs)));
}

TEST(UpdateJournal, TextRoundTripAndTornText)
{
    const UpdateJournal journal{u"1.10"_qs,
                                u"/x/velmoro.ini"_qs,
                                {{u"lib/a b.so"_qs, QString(64, u'a'), true}, {u"c"_qs, QString(64, u'b'), false}}};
    const auto back = UpdateJournal::fromText(journal.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, journal.version);
    EXPECT_EQ(back->settingsPath, journal.settingsPath);
    ASSERT_EQ(back->entries.size(), 2);
    EXPECT_EQ(back->entries[0].path, u"lib/a b.so"_qs);
    EXPECT_TRUE(back->entries[0].hadOld);
    EXPECT_FALSE(back->entries[1].hadOld);
    const QByteArray text = journal.toText();
    for (qsizetype cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(UpdateJournal::fromText(text.left(cut))) << cut;
}

} // namespace
