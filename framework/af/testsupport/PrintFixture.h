// Printing tests' surroundings: the file sink in a fresh folder, no CUPS
// server but a missing one in that folder, headless windows; and the PDF
// tools that read a printed file back.
#pragma once

#include "framework/uu/testsupport/TempFolder.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class PrintFixture : public ::testing::Test {
  protected:
    PrintFixture() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("CUPS_SERVER", folder.file("no-cupsd.sock").c_str(), 1);
        printTo("page.pdf");
        unsetenv("ZENTRIVO_PRINT_MEDIA");
    }
    ~PrintFixture() override {
        unsetenv("ZENTRIVO_PRINT_FILE");
        unsetenv("ZENTRIVO_PRINT_MEDIA");
        unsetenv("CUPS_SERVER");
    }

    // Sends prints to that file of the folder; an empty name means no sink.
    void printTo(const std::string& name) {
        if (name.empty())
            unsetenv("ZENTRIVO_PRINT_FILE");
        else
            setenv("ZENTRIVO_PRINT_FILE", folder.file(name).c_str(), 1);
    }

    // The value of one line of pdfinfo's report ("Title", "Page size", "Pages").
    std::string pdfInfo(const std::string& name, const std::string& field) const {
        std::string report = TestProgram::outputOf({"pdfinfo", folder.file(name)});
        size_t at = report.find(field + ":");
        if (at == std::string::npos)
            return "";
        size_t start = report.find_first_not_of(' ', at + field.size() + 1);
        return report.substr(start, report.find('\n', start) - start);
    }

    TempFolder folder;
};
