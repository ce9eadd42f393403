// make_reg_data_file OUTPUT
// Writes the demo edition's product-description file: the product's name,
// type and part number, its part numbers for English, French and Japanese,
// and registration telephone numbers from the ranges kept for fiction (North
// America's 555-01xx, Ofcom's, ACMA's, ARCEP's and the Bundesnetzagentur's).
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
        "phone1 US: +1 800 555 0100",
        "phone1 CA: +1 800 555 0101",
        "phone1 GB: +44 20 7946 0123",
        "phone1 AU: +61 2 5550 1234",
        "phone1 FR: +33 1 99 00 12 34",
        "phone1 GE: +49 30 23125 123",
    });
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!bytes || !(out << *bytes))
        return 1;
    return out.flush() ? 0 : 1;
}
