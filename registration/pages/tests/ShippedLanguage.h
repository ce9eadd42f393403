// A shipped user-interface language made current for a test, with its
// resource file from the program folder and its code page; English, the
// wizard's own resources and Windows-1252 again afterwards.
#pragma once

#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/mfc/AfxResources.h"
#include "registration/app/RegResources.h"
#include "registration/profiles/CRegLanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class ShippedLanguage {
  public:
    // file: the language's resource file, or null for the wizard's own.
    ShippedLanguage(CRegLanguage* language, const char* file, unsigned codePage) {
        SetCurrentLanguage(language);
        if (file != nullptr) {
            std::optional<ResourceFileContents> contents =
                ResourceFile::readFile(std::string(ZV_PROGRAM_DIR) + "/" + file);
            EXPECT_TRUE(contents.has_value()) << file;
            if (contents) {
                ResourceFile::addTo(module_, *contents);
                AfxSetResourceHandle(module_.instance());
            }
        }
        Mbcs::setCodePage(codePage);
    }
    ~ShippedLanguage() {
        AfxSetResourceHandle(RegOwnResources().instance());
        Mbcs::setCodePage(1252);
        SetCurrentLanguage(new CRegLanguageEnglish);
    }
    ShippedLanguage(const ShippedLanguage&) = delete;
    ShippedLanguage& operator=(const ShippedLanguage&) = delete;

  private:
    ResourceModule module_;
};
