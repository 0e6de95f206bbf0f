#pragma once
// A folder no other user can reach, for the window's single-instance socket: the user's runtime
// folder ($XDG_RUNTIME_DIR), else one the program makes in the temporary folder with mode 0700
// and checks before each use. A fixed name in a shared folder could be taken first by another
// user, who would then receive every path a later start hands over.

#include <QString>

#include <optional>

namespace platform {

// `name` inside `parent`, made with mode 0700 when missing; nothing when what is there is not
// this user's own folder closed to everyone else (another owner, a link, looser permissions).
std::optional<QString> privateFolderIn(const QString &parent, const QString &name);

// $XDG_RUNTIME_DIR when it is this user's own closed folder; else "tabulon-UID" in the temporary
// folder, as privateFolderIn makes it. Nothing when neither can be had.
std::optional<QString> privateRuntimeFolder();

// Whether the process at the other end of the connected local socket `descriptor` runs as this
// user (SO_PEERCRED). False when it cannot be told.
bool peerIsThisUser(qintptr descriptor);

} // namespace platform
