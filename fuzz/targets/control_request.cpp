// The command line's request line as the control socket reads it: the same bytes give the same outcome
// in whatever pieces they arrive, nothing past the limit is kept, and a complete request is what came
// before the first line end.
#include "engine/control/ControlRequestReader.h"
#include "fuzz/FuzzInput.h"

#include <QJsonDocument>

#include <algorithm>

using namespace velmoro;

using Status = ControlRequestReader::Status;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    // Small limits too, so that short inputs reach past them.
    const qint64 high = in.takeByte();
    const qint64 longest = 1 + (high << 8 | in.takeByte());
    const int piece = 1 + in.takeByte() % 64;
    const QByteArray bytes = in.rest();

    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.first(end);
    const Status expected = line.size() > longest ? Status::TooLong : end < 0 ? Status::Incomplete : Status::Complete;
    if (line.endsWith('\r'))
        line.chop(1);

    ControlRequestReader whole(longest);
    whole.take(bytes);
    ControlRequestReader pieces(longest);
    // As the server reads a socket: never more than the reader has room for.
    for (qsizetype at = 0; at < bytes.size() && pieces.status() == Status::Incomplete;) {
        fuzz::check(pieces.room() > 0, "an incomplete line has room");
        const qsizetype take = std::min<qint64>({piece, pieces.room(), bytes.size() - at});
        pieces.take(QByteArrayView(bytes).sliced(at, take));
        at += take;
    }
    fuzz::check(whole.status() == expected, "the outcome is the line's, read whole");
    fuzz::check(pieces.status() == expected, "the outcome is the same in pieces");
    fuzz::check(whole.request() == pieces.request(), "the same request in pieces");
    if (expected != Status::Incomplete)
        fuzz::check(pieces.room() == 0, "nothing is read once the line is decided");
    if (expected == Status::Complete) {
        fuzz::check(pieces.request() == line, "the request is what came before the line end");
        QJsonDocument::fromJson(pieces.request());
    }
    return 0;
}
