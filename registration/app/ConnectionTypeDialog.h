// The connection-type dialog (IDD_CONNECTION_TYPE), "Product Registration": how this computer
// reaches the Internet (direct, SOCKS server, HTTP server or automatic proxy) and the server's
// address. It is shown as a plain dialog; its entries are not read. User-interface thread only.
#pragma once

#include "platform/kernel/WinTypes.h"

// Runs the dialog of the current resource module modally; its result (IDOK
// or IDCANCEL), or -1 when the module has no such dialog.
int RunConnectionTypeDialog(HWND owner);
