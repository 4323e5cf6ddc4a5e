// The update information file from the update server.
#include "fuzz/FuzzInput.h"
#include "updater/UpdateInfo.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QString installed = QString::fromUtf8(in.takeField());
    const UpdateInfo info = UpdateInfo::Parse(in.restText());
    info.ProgramFile(info.Newest());
    for (const UpdateInfo::FileEntry& file : info.Files(info.Newest()))
        fuzz::check(file.length >= -1, "a length is a byte count or missing");
    info.Expires();
    fuzz::check(info.Newest().isEmpty() || UpdateInfo::IsVersion(info.Newest()), "the newest is a version");
    fuzz::check(!UpdateInfo::IsNewer(installed, installed), "no version is newer than itself");
    UpdateInfo::IsNewer(info.Newest(), installed);
    return 0;
}
