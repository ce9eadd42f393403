// A temporary folder for content sources and compiled files, with the
// framework's error state cleared around each test, runs of the rescomp
// program itself, and the pieces of the sources the checker's tests share.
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

// The text with the first (or the last) occurrence of from replaced by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to,
                            bool last = false) {
    const size_t at = last ? text.rfind(from) : text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A frame row of an animation script: its label and duration in ms.
inline std::string Frame(int label, int ms = 0) {
    return "[5, " + std::to_string(label) + ", " + std::to_string(ms) + ", 0, 0]";
}

// The animation script of the name in a collection source: one picture channel, no sound
// channel, no catching up, then the rows (frames and what each does) in order.
inline std::string AnimationScript(const std::string& name, const std::vector<std::string>& rows) {
    std::string text = "  - name: " + name + "\n    kind: animation\n    width: 10\n    rows:\n" +
                       "      - [0, \"" + name +
                       "\"]\n      - [1, 1]\n      - [2, 0]\n      - [3, 0]\n";
    for (const std::string& row : rows)
        text += "      - " + row + "\n";
    return text;
}

// A source the checker refuses: what is broken, the source's text, what the message says.
struct RefusedSource {
    const char* what;
    std::string text;
    const char* message;
};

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
    // Each source is refused with its message, which starts with the file's path.
    void expectRefused(const std::vector<RefusedSource>& cases) {
        for (const RefusedSource& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = source("broken.yaml", c.text);
            const std::string message = errorOf(path);
            EXPECT_EQ(message.rfind(path + ":", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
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
    // Starts rescomp as rescomp() runs it, or another program; finish waits for it (within
    // what a test may take).
    TestProgram start(std::vector<std::string> args, const std::vector<std::string>& settings = {},
                      const std::string& in = "", const std::string& program = ZV_RESCOMP_PROGRAM) {
        ProgramStart start;
        start.arguments = {program};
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
