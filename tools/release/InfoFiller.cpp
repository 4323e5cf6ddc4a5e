/*
 * Fills in the newest version's file lines of an update-information text from the built files.
 * UpdateInfo picks the newest version, and each line is trimmed. Lines for that version get fresh
 * sha256= and length= pieces from the file in the release folder, blank and old expires= lines are
 * dropped, and one expiry line is appended at the end. Any failure returns empty text with an
 * error.
 */
#include "InfoFiller.h"

#include "common/ProgramFolderPath.h"
#include "common/StringHelpers.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdateInfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace velmoro::release {

namespace {

bool isFileLine(const QString& line)
{
    return line.indexOf(u'>') < 1 && line.indexOf(u',') >= 1;
}

} // namespace

InfoFiller::Result InfoFiller::fill(const QString& info, const QString& releaseFolder, const QDateTime& expires)
{
    // With no version named, nothing can be matched, so the fill stops before any line is read.
    const QString newest = UpdateInfo::parse(info).newest();
    if (newest.isEmpty())
        return {{}, QStringLiteral("the text names no version")};
    QStringList out;
    int filled = 0;
    for (const QString& raw : info.split(u'\n')) {
        const QString line = StringHelpers::trimSpaces(raw);
        if (line.isEmpty() || line.startsWith(u"expires="))
            continue;
        // Lines that are not file lines, and file lines of older versions, pass through trimmed
        // but otherwise unchanged.
        if (!isFileLine(line) || StringHelpers::trimSpaces(line.section(u',', 0, 0)) != newest) {
            out.append(line);
            continue;
        }
        const QStringList pieces = line.split(u',');
        const QString url = StringHelpers::trimSpaces(pieces.value(1));
        QStringList kept{newest, url};
        QString path = UpdateFiles::fileNameOfURL(url);
        for (qsizetype i = 2; i < pieces.size(); ++i) {
            const QString piece = StringHelpers::trimSpaces(pieces.at(i));
            // Old hash and length pieces are dropped, so filling an already filled text replaces
            // them rather than doubling them.
            if (piece.startsWith(u"sha256=") || piece.startsWith(u"length="))
                continue;
            // A path= piece overrides the file name taken from the URL; if several are given, the
            // last one wins.
            if (piece.startsWith(u"path="))
                path = piece.mid(5);
            kept.append(piece);
        }
        // normalise refuses paths that leave the program folder, so the release folder is only
        // read below itself.
        const auto relative = ProgramFolderPath::normalise(path);
        if (!relative)
            return {{}, url + QStringLiteral(": ") + path + QStringLiteral(" is no path inside the program folder")};
        QFile file(releaseFolder + u'/' + *relative);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return {{}, QStringLiteral("cannot read ") + file.fileName()};
        kept.append(QStringLiteral("sha256=") + QString::fromLatin1(hash.result().toHex()));
        kept.append(QStringLiteral("length=") + QString::number(file.size()));
        out.append(kept.join(u','));
        ++filled;
    }
    // A newest version without any file line would sign a text that installs nothing, so this
    // counts as an error.
    if (filled == 0)
        return {{}, QStringLiteral("version ") + newest + QStringLiteral(" has no file line")};
    out.append(QStringLiteral("expires=") + expires.toUTC().toString(Qt::ISODate));
    // The output uses CRLF line ends, including a final one, and is encoded as UTF-8, because
    // these are the exact bytes that get signed.
    return {(out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), {}};
}

} // namespace velmoro::release
