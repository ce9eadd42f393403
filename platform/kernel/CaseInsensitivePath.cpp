/*
 * Resolves a path by trying it exactly as given, then walking its components from the left and
 * listing a folder only where a component does not exist as written. Each lookup happens inside
 * the prefix already corrected, so one wrong-case folder does not spoil the components after it.
 */
#include "platform/kernel/CaseInsensitivePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool exists(const std::string& path) {
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Empty components are dropped: "/a//b/" gives "a" and "b".
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The entry of the folder whose name matches ignoring case; empty when none.
std::string findInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        // readdir returns entries in no fixed order, so the smallest name is kept: "README" wins
        // over "Readme".
        if (strcasecmp(entry->d_name, name.c_str()) == 0 &&
            (best.empty() || best.compare(entry->d_name) > 0))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

} // namespace

CaseInsensitivePath::Result CaseInsensitivePath::resolve(const std::string& path) {
    if (path.empty())
        return {Outcome::FolderMissing, path};
    if (exists(path))
        return {Outcome::Found, path};

    std::vector<std::string> components = splitComponents(path);
    // From here on current is empty or ends in a slash, so a name can be appended directly.
    std::string current = path[0] == '/' ? "/" : "";
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        std::string candidate = current + component;
        if (component != "." && component != ".." && !exists(candidate)) {
            std::string match = findInFolder(current, component);
            bool last = i + 1 == components.size();
            // With "data" on disc, "Data/new.txt" gives LastMissing and "data/new.txt", ready for
            // creating the file; a missing folder gives back the path unchanged.
            if (match.empty())
                return {last ? Outcome::LastMissing : Outcome::FolderMissing,
                        last ? candidate : path};
            candidate = current + match;
        }
        current = candidate + "/";
    }
    current.pop_back();
    return {Outcome::Found, current};
}
