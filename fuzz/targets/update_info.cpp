// The update information file from the update server.
#include "fuzz/FuzzInput.h"
#include "updater/UpdateInfo.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QString installed = QString::fromUtf8(in.takeField());
    // The first field is the installed version. Everything after it is parsed as the update file.
    const UpdateInfo info = UpdateInfo::parse(in.restText());
    info.programFile(info.newest());
    for (const UpdateInfo::FileEntry& file : info.files(info.newest()))
        fuzz::check(file.length >= -1, "a length is a byte count or missing");
    info.expires();
    fuzz::check(info.newest().isEmpty() || UpdateInfo::isVersion(info.newest()), "the newest is a version");
    // A version compared with itself must never come out newer, whatever text the field holds, an
    // empty one included.
    fuzz::check(!UpdateInfo::isNewer(installed, installed), "no version is newer than itself");
    UpdateInfo::isNewer(info.newest(), installed);
    return 0;
}
