/*
 * Asks for the file sink first and turns to CUPS only without one, building the list anew on each
 * call.
 */
#include "platform/printers/PrinterList.h"

#include "platform/printers/Printers.h"

#include <cups/cups.h>

std::vector<std::string> printerNames() {
    Printer sink;
    if (findPrinter("File", sink))
        return {sink.name};
    std::vector<std::string> names;
    cups_dest_t* list = nullptr;
    cupsSetServer(nullptr); // the server CUPS_SERVER names now
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
    for (int i = 0; i < count; ++i) {
        // An instance is a saved set of options for a queue, and would list the queue's name
        // twice.
        if (list[i].instance != nullptr)
            continue;
        // With a, b and the default c the result is c, a, b.
        if (list[i].is_default)
            names.insert(names.begin(), list[i].name);
        else
            names.emplace_back(list[i].name);
    }
    cupsFreeDests(count, list);
    return names;
}
