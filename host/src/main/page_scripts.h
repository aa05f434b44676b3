// Scripts the host adds to every document of the main frame, before the page's own scripts.
#ifndef ZELVANA_HOST_MAIN_PAGE_SCRIPTS_H_
#define ZELVANA_HOST_MAIN_PAGE_SCRIPTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace zelvana::host {

// Defines the read-only, frozen window.__ZELVANA_HOST__ = {os, commands, invoke(command, args),
// shell(service, args)} on top of the message handler `handler_name` (a script message handler
// with reply). invoke and shell return promises that resolve with the host's value or reject
// with an Error carrying the host's text. `os` is "linux" or "windows"; `commands` (a frozen
// array) lists the commands this host answers, so the page offers what the host can do.
std::string BridgePageScript(std::string_view os, std::string_view handler_name,
                             const std::vector<std::string>& commands);

// Sends link clicks to the system browser: a primary-button click without Meta or Alt, not
// already handled by the page, on a link whose target is "_blank" (or clicked with Ctrl or
// Shift) and whose address is http, https, mailto or tel, is cancelled and the address opened
// through the open_url service.
std::string LinkClickPageScript();

// Replaces alert, confirm and prompt so the page cannot open native message boxes: they only
// warn on the console (confirm answers false, prompt null). The platform layer also refuses
// script dialogs, in case a page restores the originals.
std::string DialogPageScript();

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_PAGE_SCRIPTS_H_
