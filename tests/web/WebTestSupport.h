#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velmoro::test {

// Collects the texts of an object's Notice and errorMessage signals.
class SignalLog
{
public:
    template <typename Sender>
    explicit SignalLog(Sender* sender)
    {
        QObject::connect(sender, &Sender::notice, &m_context, [this](const QString& text) { notices.append(text); });
        QObject::connect(
            sender, &Sender::errorMessage, &m_context, [this](const QString& text) { errors.append(text); });
    }

    // Notices that begin with prefix, in order.
    QStringList startingWith(const QString& prefix) const;
    bool anyContains(const QString& text) const;

    QStringList notices;
    QStringList errors;

private:
    QObject m_context;
};

// Tests reach only their own loopback servers: proxy settings of the environment are put aside for
// the test and restored afterwards.
class LoopbackTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    QList<QPair<QByteArray, QByteArray>> m_savedEnvironment;
};

// Bytes of a file under tests/web/fixtures.
QByteArray fixture(const QString& name);

} // namespace velmoro::test
