// A temporary folder for content sources and compiled files, with the
// framework's error state cleared around each test.
#pragma once

#include "tools/rescomp/BundleCompiler.h"
#include "tools/rescomp/BundleReader.h"
#include "tools/rescomp/PackCompiler.h"

#include "framework/af/AFErrorState.h"
#include "framework/uu/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override { AFClearError(); }
    void TearDown() override { AFClearError(); }

    // Writes the text as a source file and returns its path.
    std::string source(const std::string& name, const std::string& text) {
        folder.write(name, text);
        return folder.file(name);
    }
    // Compiles the source (collection or pack) into the folder "out".
    CompiledBundle compileInto(const std::string& path, const std::string& out = "out") {
        ContentBundle bundle = PackCompiler::isPackSource(path) ? PackCompiler::read(path) : BundleReader::read(path);
        CompiledBundle compiled = BundleCompiler::compile(bundle);
        BundleCompiler::writeFiles(bundle, compiled, folder.file(out));
        return compiled;
    }
    // The message of the ContentError that compiling the source raises, "" when none.
    std::string errorOf(const std::string& path) {
        try {
            ContentBundle bundle = PackCompiler::isPackSource(path) ? PackCompiler::read(path) : BundleReader::read(path);
            BundleCompiler::compile(bundle);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

    TempFolder folder;
};
