/*
 * Hands out paths inside a temporary directory that is removed with the object, each path ending
 * in a slash.
 */
#include "support/TempDir.h"

namespace velmoro::test {

TempDir::TempDir() = default;

QString TempDir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempDir::file(const QString& name) const
{
    return path() + name;
}

} // namespace velmoro::test
