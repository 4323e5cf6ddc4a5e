#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace velmoro {

// Where a running Velmoro listens for the command line, and who may talk to it: a local socket in a
// folder only the user can enter, and on every connection the peer's user id checked against our own,
// so that neither a loose folder permission nor another user's process can drive the bidding.
namespace ControlChannel {

// The user's runtime folder ($XDG_RUNTIME_DIR) followed by "velmoro"; created 0700 when missing. Empty
// when it cannot be made private (it belongs to someone else, or cannot be created).
QString folder();
QString socketPath(); // folder() followed by "/control"; empty when folder() is

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr socketDescriptor);
// True only when the peer runs as the same user as this process.
bool isSameUser(qintptr socketDescriptor);

} // namespace ControlChannel
} // namespace velmoro
