// make_reg_data_file OUTPUT
// Writes the demo edition's product-description file: the product's name,
// type and part number and its part numbers for English, French and Japanese.
#include "registration/profiles/CRegDataFile.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reg_data_file OUTPUT\n");
        return 2;
    }
    std::optional<std::string> bytes = CRegDataFile::Write({
        "rgxVersion: 2.0",
        "dateOfFileCreation: 2026-12-19",
        "productName: Zentrivo",
        "productType: single",
        "partNumber: ZNV-DEMO-1",
        "lang enu: #default",
        "lang fra: ZNV-DEMO-1-FR",
        "lang jpn: ZNV-DEMO-1-JP",
    });
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!bytes || !(out << *bytes))
        return 1;
    return out.flush() ? 0 : 1;
}
