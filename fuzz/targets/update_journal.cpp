// The update journal that recovery reads at every start of both programs: whatever a journal says,
// nothing outside the program folder is moved, written or deleted.
#include "fuzz/FuzzInput.h"
#include "updating/UpdateCommit.h"
#include "updating/UpdateJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace velmoro;

namespace {

const QByteArray Canary = "canary\n";

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/app");
    const QString work = program + QStringLiteral(".update");
    const QString canary = root.path() + QStringLiteral("/canary");
    QDir(work).removeRecursively();
    fuzz::check(QDir().mkpath(program) && QDir().mkpath(work + QStringLiteral("/new"))
                    && QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                "the folders are made");
    fuzz::check(write(canary, Canary) && write(program + QStringLiteral("/a"), "old a\n")
                    && write(work + QStringLiteral("/new/a"), "new a\n"),
                "the files are made");
    // "{settings}" stands for the one settings file a journal may name, which lies in a folder made
    // at run time.
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text.replace("{settings}", QFile::encodeName(program + QStringLiteral("/velmoro.ini")));
    fuzz::check(write(work + QStringLiteral("/journal"), text), "the journal is written");

    if (const auto journal = UpdateJournal::fromText(text)) {
        const auto again = UpdateJournal::fromText(journal->toText());
        fuzz::check(again && again->toText() == journal->toText(), "a journal reads back as written");
    }
    UpdateCommit::recover(program);
    fuzz::check(read(canary) == Canary, "nothing outside the program folder is touched");
    return 0;
}
