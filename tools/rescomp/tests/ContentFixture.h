// A temporary folder for content sources and compiled files, with the
// framework's error state cleared around each test, and runs of the rescomp
// program itself.
#pragma once

#include "tools/rescomp/BundleCompiler.h"
#include "tools/rescomp/BundleReader.h"
#include "tools/rescomp/PackCompiler.h"

#include "cmake/TestEnvironment.h"
#include "framework/af/AFErrorState.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A TrueType font of the build machine (Debian's fonts-dejavu-core).
inline const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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
        ContentBundle bundle =
            PackCompiler::isPackSource(path) ? PackCompiler::read(path) : BundleReader::read(path);
        CompiledBundle compiled = BundleCompiler::compile(bundle);
        BundleCompiler::writeFiles(bundle, compiled, folder.file(out));
        return compiled;
    }
    // The message of the ContentError that compiling the source raises, "" when none.
    std::string errorOf(const std::string& path) {
        try {
            ContentBundle bundle = PackCompiler::isPackSource(path) ? PackCompiler::read(path)
                                                                    : BundleReader::read(path);
            BundleCompiler::compile(bundle);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

    struct Run {
        int status = -1;    // exit code; -1 when the program did not exit
        int signal = 0;     // the signal that ended it; 0 when none
        std::string errors; // what it wrote to standard error
        std::string output; // and to standard output
    };
    // Runs rescomp with the arguments and the environment's settings changed
    // as given ("NAME=value"), in the folder given (else this one); the
    // ThreadSanitizer build reads rescomp's thread suppressions.
    Run rescomp(std::vector<std::string> args, const std::vector<std::string>& settings = {},
                const std::string& in = "") {
        TestProgram program = start(std::move(args), settings, in);
        return finish(program);
    }
    // Starts rescomp as rescomp() runs it; finish waits for it (within what a test may take).
    TestProgram start(std::vector<std::string> args, const std::vector<std::string>& settings = {},
                      const std::string& in = "") {
        ProgramStart start;
        start.arguments = {ZV_RESCOMP_PROGRAM};
        start.arguments.insert(start.arguments.end(), args.begin(), args.end());
        start.environment = {"TSAN_OPTIONS=suppressions=" ZV_RESCOMP_DIR
                             "/thread-suppressions.txt"};
        start.environment.insert(start.environment.end(), settings.begin(), settings.end());
        start.folder = in;
        ProgramStreams streams;
        streams.output = {ProgramSink::File, outputFile()};
        streams.errors = {ProgramSink::File, errorFile()};
        return TestProgram(start, streams);
    }
    Run finish(TestProgram& program) {
        Run run;
        ProgramResult end = program.finish(testenv::TIME_LIMIT);
        if (end.outcome == ProgramResult::Outcome::Exited)
            run.status = end.code;
        if (end.outcome == ProgramResult::Outcome::Signalled)
            run.signal = end.code;
        run.errors = bytesOf(errorFile());
        run.output = bytesOf(outputFile());
        std::filesystem::remove(errorFile());
        std::filesystem::remove(outputFile());
        return run;
    }
    std::string errorFile() { return folder.file("rescomp-errors.txt"); }
    std::string outputFile() { return folder.file("rescomp-output.txt"); }
    // Writes an executable shell script beside the sources.
    void script(const std::string& name, const std::string& body) {
        std::filesystem::path path = source(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    // The ids the named file lists (one a line) that still run once every one has had
    // ten seconds to end; the file is removed.
    std::vector<std::string> stillRunning(const std::string& name) {
        std::vector<std::string> listed;
        std::istringstream lines(bytesOf(folder.file(name)));
        for (std::string id; std::getline(lines, id);)
            listed.push_back(id);
        std::filesystem::remove(folder.file(name));
        auto running = [](const std::string& id) {
            // A zombie has ended: only whoever adopted it has yet to reap it.
            std::string stat = bytesOf("/proc/" + id + "/stat");
            size_t state = stat.rfind(") ");
            return state != std::string::npos && stat[state + 2] != 'Z' && stat[state + 2] != 'X';
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> left = listed;
        while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
            left.erase(std::remove_if(left.begin(), left.end(),
                                      [&](const std::string& id) { return !running(id); }),
                       left.end());
            if (!left.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return left;
    }
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every file under the folder (hidden ones too) with its bytes.
    std::map<std::string, std::string> filesIn(const std::string& name) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file(name)))
            files[entry.path().string()] =
                entry.is_directory() ? "(folder)" : bytesOf(entry.path().string());
        return files;
    }

    TempFolder folder;
};
