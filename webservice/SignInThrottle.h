#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace velmoro {

// Failed sign-ins to the web page, per peer address: the first FreeFailures cost nothing, every one
// after that makes the address wait twice as long as the one before (1 s, 2 s, 4 s … up to LongestWait)
// before it may try again. A success forgets the address. Times are the caller's, from the program's
// clock.
class SignInThrottle
{
public:
    static constexpr int FreeFailures = 5;
    static constexpr qint64 LongestWaitSeconds = 15 * 60;
    // Addresses kept at most; the longest quiet ones go first, so a flood of addresses cannot fill memory.
    static constexpr int MostAddresses = 4096;
    // An address that has been quiet this long starts afresh.
    static constexpr qint64 ForgetSeconds = 24 * 60 * 60;

    // Seconds address must still wait before a try is heard; 0 when it may try now.
    qint64 waitSeconds(const QString& address, const QDateTime& now) const;
    // Counts a wrong password and returns the wait it brings (0 while the failures are free).
    qint64 failed(const QString& address, const QDateTime& now);
    void succeeded(const QString& address);

    // The wait after the given number of failures in a row.
    static qint64 waitAfter(int failures);

private:
    struct Record
    {
        int failures = 0;
        QDateTime last;
        QDateTime allowedFrom;
    };

    void forgetOld(const QDateTime& now);

    QHash<QString, Record> m_records;
};

} // namespace velmoro
