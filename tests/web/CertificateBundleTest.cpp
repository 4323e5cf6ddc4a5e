#include "web/CertificateBundle.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmoro {
namespace {

// Names of files in a scratch folder: "present" and "other" exist, "folder" is a directory, "missing"
// is nothing; "" stands for no name at all.
struct ChoiceCase
{
    const char* builtIn;
    std::vector<const char*> candidates;
    const char* expected;
};

class CertificateBundleChoice : public ::testing::TestWithParam<ChoiceCase>
{
protected:
    void SetUp() override
    {
        for (const char* name : {"present", "other"}) {
            QFile file(m_dir.file(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("-----BEGIN CERTIFICATE-----\n");
        }
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    }
    QString path(const char* name) const { return *name ? m_dir.file(QString::fromLatin1(name)) : QString(); }

    test::TempDir m_dir;
};

TEST_P(CertificateBundleChoice, TakesTheBuiltInFileOrTheFirstThatExists)
{
    const ChoiceCase& c = GetParam();
    QStringList candidates;
    for (const char* name : c.candidates)
        candidates << path(name);
    EXPECT_EQ(CertificateBundle::choose(path(c.builtIn), candidates), path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         CertificateBundleChoice,
                         ::testing::Values(
                             // curl's own file is kept even when others exist.
                             ChoiceCase{"present", {"other"}, "present"},
                             // curl chose none (built to ask the TLS library): nothing is forced on it.
                             ChoiceCase{"", {"present"}, ""},
                             // Another distribution's place: the first existing file, directories skipped.
                             ChoiceCase{"missing", {"missing", "folder", "other", "present"}, "other"},
                             // Nothing better anywhere: curl's choice stays, and so does its clear error.
                             ChoiceCase{"missing", {"folder"}, "missing"}));

} // namespace
} // namespace velmoro
