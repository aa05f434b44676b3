// Shell services on GTK. Each returns "" on success or an error text for the page.
#ifndef ZELVANA_HOST_MAIN_GTK_SHELL_GTK_H_
#define ZELVANA_HOST_MAIN_GTK_SHELL_GTK_H_

#include <string>
#include <vector>

namespace zelvana::host::gtk {

// Opens `url` with the desktop's default handler through GIO (no shell is involved).
// REQUIRES: IsAllowedExternalUrl(url).
std::string LaunchExternal(const std::string& url);

// Shows the file at absolute `path` in the file manager (selected, where the file manager
// supports it; otherwise its folder is opened).
std::string RevealInFileManager(const std::string& path);

// Starts `command` (argv; the first item is replaced by this executable) as a new process.
std::string StartNewCopy(const std::vector<std::string>& command);

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_MAIN_GTK_SHELL_GTK_H_
