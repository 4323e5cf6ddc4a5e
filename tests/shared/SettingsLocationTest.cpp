/*
 * Checks where the settings file goes. It goes beside the program when that folder is writable and
 * not a system folder, otherwise into velmoro/ under the XDG configuration folder. A file given
 * outright always wins. The first start creates the folder as owner-only and returns a notice only
 * while no settings file exists. makeOwnerOnlyPath restricts only the folders it creates.
 * ConfigHome points XDG_CONFIG_HOME at a scratch folder for each test, so the expected paths can
 * be built from config.path().
 */
#include "shared/SettingsLocation.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmoro;

namespace {

// Points XDG_CONFIG_HOME at a scratch folder for one test and restores it afterwards.
class ConfigHome
{
public:
    // The old value and whether it was set are read before the constructor body overwrites the
    // variable.
    ConfigHome()
        : m_old(qgetenv("XDG_CONFIG_HOME"))
        , m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~ConfigHome()
    {
        // An unset variable and one set to an empty value are told apart, so the environment comes
        // back exactly as it was.
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return m_dir.path(); }

private:
    QByteArray m_old;
    bool m_had;
    test::TempDir m_dir;
};

TEST(SettingsLocation, WritableProgramFolderKeepsTheSettingsBesideTheProgram)
{
    const ConfigHome config;
    const test::TempDir program;
    EXPECT_FALSE(SettingsLocation::isPackageManaged(program.path()));
    EXPECT_EQ(SettingsLocation::folder(program.path()), program.path());
    // The folders returned end in a separator, so the file name is appended directly.
    EXPECT_EQ(SettingsLocation::settingsFile(program.path()), program.path() + u"velmoro.ini"_qs);
}

TEST(SettingsLocation, ReadOnlyProgramFolderUsesTheUserConfigurationFolder)
{
    const ConfigHome config;
    const test::TempDir root;
    const QString program = root.file(u"app/"_qs);
    ASSERT_TRUE(QDir().mkpath(program));
    // Read and execute only, so the program cannot create its settings file in this folder.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    // root ignores the mode. The folder then stays writable, and the test has nothing to check.
    if (::access(QFile::encodeName(program).constData(), W_OK) == 0) {
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "the folder stays writable for this user (root)";
    }
    EXPECT_TRUE(SettingsLocation::isPackageManaged(program));
    EXPECT_EQ(SettingsLocation::settingsFile(program), config.path() + u"velmoro/velmoro.ini"_qs);
    // Write access is given back so the scratch tree can be removed afterwards.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SettingsLocation, SystemProgramFolderUsesTheUserConfigurationFolderEvenWhenWritable)
{
    const ConfigHome config;
    const test::TempDir root;
    // These folders are writable temporary folders, yet they count as system folders by their
    // ending alone. A trailing separator makes no difference.
    for (const QString& sub : {u"usr/bin"_qs, u"usr/local/bin/"_qs, u"usr/lib/velmoro"_qs}) {
        const QString program = root.file(sub);
        ASSERT_TRUE(QDir().mkpath(program));
        EXPECT_TRUE(SettingsLocation::isPackageManaged(program)) << sub.toStdString();
        EXPECT_EQ(SettingsLocation::folder(program), config.path() + u"velmoro/"_qs) << sub.toStdString();
    }
    // Only the tail counts: a user's folder that merely has "usr" in it stays portable.
    const QString portable = root.file(u"usr/bin-portable"_qs);
    ASSERT_TRUE(QDir().mkpath(portable));
    EXPECT_FALSE(SettingsLocation::isPackageManaged(portable));
}

TEST(SettingsLocation, ExplicitFileWins)
{
    const ConfigHome config;
    const test::TempDir root;
    // The explicit file is returned as given, for a system folder and for a portable folder alike.
    EXPECT_EQ(SettingsLocation::settingsFile(root.file(u"usr/bin"_qs), u"/x/own.ini"_qs), u"/x/own.ini"_qs);
    EXPECT_EQ(SettingsLocation::settingsFile(root.path(), u"/x/own.ini"_qs), u"/x/own.ini"_qs);
}

TEST(SettingsLocation, FirstStartCreatesTheFolderAndSaysWhereOnlyOnce)
{
    const ConfigHome config;
    const test::TempDir root;
    // A folder ending in usr/bin sends the settings into the configuration folder, which does not
    // exist yet.
    const QString settings = SettingsLocation::settingsFile(root.file(u"usr/bin"_qs));
    const QString folder = config.path() + u"velmoro"_qs;
    ASSERT_FALSE(QDir(folder).exists());
    const QString notice = SettingsLocation::prepareFirstStart(settings);
    EXPECT_TRUE(notice.contains(folder)) << notice.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
    // The folder holds the password and the bid log: no one but the user may look inside.
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::Permissions(0x7077),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Once the settings file exists, no notice is given any more.
    EXPECT_EQ(SettingsLocation::prepareFirstStart(settings), u""_qs);
}

// Every folder the program creates on the way is owner-only; one that already existed keeps its mode.
TEST(SettingsLocation, CreatedFoldersAreOwnerOnly)
{
    const test::TempDir root;
    // The existing root is made readable by others, so a changed mode would show in the comparison
    // below.
    ASSERT_TRUE(QFile::setPermissions(root.path(), QFileInfo(root.path()).permissions() | QFileDevice::ReadOther));
    const QFileDevice::Permissions before = QFileInfo(root.path()).permissions();
    // Three folder levels are created in one call.
    ASSERT_TRUE(SettingsLocation::makeOwnerOnlyPath(root.file(u"a/b/c"_qs)));
    for (const char* created : {"a", "a/b", "a/b/c"}) {
        const QFileDevice::Permissions mode = QFileInfo(root.file(QString::fromLatin1(created))).permissions();
        EXPECT_EQ(mode & QFileDevice::Permissions(0x7077),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            << created;
    }
    // The root already existed, so its mode, including the added read bit, must stay as it was.
    EXPECT_EQ(QFileInfo(root.path()).permissions(), before);
}

} // namespace
