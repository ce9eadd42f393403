// rescomp: compiles one content source into resource files.
//   rescomp [--check] [--depfile FILE --target NAME] --out FOLDER SOURCE.yaml
// A source with a "pack" section is a game pack; any other is a collection.
// --check only checks. Broken content is reported as "file:line: reason", any
// other failure as "rescomp: path: reason"; the exit code is 1 for either and
// 2 for a wrong command line. A signal that ends it ends the programs it runs too.
#include "tools/rescomp/BundleCompiler.h"
#include "tools/rescomp/PackCompiler.h"
#include "tools/rescomp/ProgramRun.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: rescomp [--check] [--depfile FILE --target NAME] --out FOLDER SOURCE.yaml\n");
    return 2;
}

// A make-style dependency file: the target depends on every input read.
bool writeDepfile(const std::string& path, const std::string& target,
                  const std::vector<std::string>& inputs) {
    std::ofstream out(path);
    out << target << ":";
    for (const auto& input : inputs) {
        std::string escaped;
        for (char c : input)
            escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
        out << " \\\n  " << escaped;
    }
    out << "\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    ProgramRun::endRunsOnSignals();
    bool checkOnly = false;
    std::string out, depfile, target, source;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--check")
            checkOnly = true;
        else if (arg == "--out"       ? !next(out)
                 : arg == "--depfile" ? !next(depfile)
                 : arg == "--target"  ? !next(target)
                                      : false)
            return usage();
        else if (arg != "--out" && arg != "--depfile" && arg != "--target") {
            if (!source.empty() || arg.rfind("--", 0) == 0)
                return usage();
            source = arg;
        }
    }
    if (source.empty() || (!checkOnly && out.empty()) || (!depfile.empty() && target.empty()))
        return usage();
    try {
        ContentBundle bundle = PackCompiler::isPackSource(source) ? PackCompiler::read(source)
                                                                  : BundleReader::read(source);
        if (checkOnly) {
            BundleCompiler::check(bundle);
        } else {
            CompiledBundle compiled = BundleCompiler::compile(bundle);
            BundleCompiler::writeFiles(bundle, compiled, out);
        }
        if (!depfile.empty() && !writeDepfile(depfile, target, bundle.inputs)) {
            std::fprintf(stderr, "rescomp: %s: cannot write the dependency file\n",
                         depfile.c_str());
            return 1;
        }
    } catch (const ContentError& e) {
        std::fprintf(stderr, "%s%s\n", e.place().line > 0 ? "" : "rescomp: ", e.what());
        return 1;
    } catch (const YAML::Exception& e) {
        if (e.mark.line >= 0)
            std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.mark.line + 1, e.msg.c_str());
        else
            std::fprintf(stderr, "rescomp: %s: %s\n", source.c_str(), e.msg.c_str());
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "rescomp: %s: %s\n",
                     (e.path1().empty() ? source : e.path1().string()).c_str(),
                     e.code().message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rescomp: %s: %s\n", source.c_str(), e.what());
        return 1;
    }
    return 0;
}
