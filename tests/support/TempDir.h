#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velmoro::test {

// A scratch folder that lives for one test; paths come back with a trailing separator like getAppPath.
class TempDir
{
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace velmoro::test
