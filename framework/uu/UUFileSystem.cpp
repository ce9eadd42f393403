/*
 * Works on path texts in fixed buffers and checks the results against the folders that exist on
 * the disk. UUResolvePath is the widest entry: it sends absolute texts to UUResolveAbsolute, and
 * splits relative ones into components that it walks from the base with UUJoinPath and
 * UUSplitPath. Folder texts are joined to names without adding a separator, so a folder's text
 * must bring its own final "/".
 */
#include "framework/uu/UUFileSystem.h"

#include "framework/uu/UUStrings.h"

#include <cstring>
#include <string>
#include <vector>

bool UUMakeFullPath(char* destination, const UUPath& folder, const char* name) {
    destination[0] = 0;
    if (!UUFolderExists(folder))
        return false;
    if (!UUCopyString(folder.text(), destination, UU_PATH_SIZE) ||
        !UUAppendString(name, destination, UU_PATH_SIZE)) {
        // A name that does not fit may leave the folder part behind, so the buffer is emptied
        // again.
        destination[0] = 0;
        return false;
    }
    return destination[0] != 0;
}

bool UUIsRoot(const UUPath& path) {
    return UUFolderExists(path) &&
           static_cast<int32_t>(std::strlen(path.text())) == UURootLength(path.text());
}

// Works in place: with the root "/", the text "/a/b/" becomes "/a/" and name becomes "b". One
// final "/" is skipped first, or the name would come out empty. When the result is false the text
// is unchanged.
bool UUSplitLastComponent(char* text, char* name) {
    name[0] = 0;
    int32_t root = UURootLength(text);
    int32_t length = static_cast<int32_t>(strnlen(text, UU_PATH_SIZE));
    if (root < 0 || length <= root || length >= UU_PATH_SIZE)
        return false;
    if (text[length - 1] == '/')
        --length;
    int32_t start = length;
    // Stopping at root keeps the root's own characters out of the name.
    while (start > root && text[start - 1] != '/')
        --start;
    std::memcpy(name, text + start, static_cast<size_t>(length - start));
    name[length - start] = 0;
    text[start] = 0;
    return true;
}

// The parent is cleared before path is read, so the two must be different objects. The split is
// done on a copy because UUSplitLastComponent cuts its text.
bool UUSplitPath(const UUPath& path, char* name, UUPath& parent) {
    name[0] = 0;
    parent.clear();
    if (!UUFolderExists(path))
        return false;
    if (UUIsRoot(path)) {
        UUCopyString(path.text(), name, UU_PATH_SIZE);
        return true;
    }
    char text[UU_PATH_SIZE];
    UUCopyString(path.text(), text, UU_PATH_SIZE);
    if (!UUSplitLastComponent(text, name))
        return false;
    parent.set(text);
    return true;
}

// The result is built in a local path and stored last, so out may be the same object as folder.
bool UUJoinPath(const UUPath& folder, const char* relative, UUPath& out) {
    char text[UU_PATH_SIZE];
    UUPath joined;
    if (folder.isSet() && UUCopyString(folder.text(), text, UU_PATH_SIZE) &&
        UUAppendString(relative, text, UU_PATH_SIZE) && joined.set(text) >= 0 &&
        UUFolderExists(joined)) {
        out = joined;
        return true;
    }
    out.clear();
    return false;
}

// The whole text is tried as a folder first. Otherwise only its last component may be missing:
// "/a/b.txt" gives "/a/" and "b.txt" when "/a/" exists, and whether b.txt exists is not tested.
bool UUResolveAbsolute(const char* text, UUPath& folder, char* name) {
    name[0] = 0;
    UUPath whole(text);
    if (UUFolderExists(whole)) {
        folder = whole;
        return true;
    }
    char parent[UU_PATH_SIZE];
    if (UUCopyString(text, parent, UU_PATH_SIZE) && UUSplitLastComponent(parent, name) &&
        folder.set(parent) >= 0 && UUFolderExists(folder))
        return true;
    folder.clear();
    name[0] = 0;
    return false;
}

namespace {

// The relative text as a list of components; an empty component stands for the folder
// above. False for a text that cannot be resolved.
bool relativeComponents(const char* text, std::vector<std::string>& components) {
    if (text[0] == ':') {
        // ":a:b::c": each component ends at the next ":" or at the end.
        const char* p = text + 1;
        // ":a:b::c" gives "a", "b", "" and "c". A single ":" at the end adds nothing, so ":a:" is
        // the same as ":a", and ":" alone gives no components, which means the base itself.
        while (*p) {
            const char* end = std::strchr(p, ':');
            size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
            std::string component(p, length);
            // A component is one name: it never holds a separator or walks by itself.
            if (component.find('/') != std::string::npos || component == "." || component == "..")
                return false;
            components.push_back(component);
            p += length + (end ? 1 : 0);
        }
        return true;
    }
    // "./a/../b": "." is dropped, ".." goes up; other dot names and empty components fail.
    const char* p = text;
    while (*p) {
        // "./a/../b" gives "a", "" and "b", the same form as the ":" texts. A doubled separator
        // makes an empty component and fails, since an empty one in the list would mean going up.
        size_t length = std::strcspn(p, "/\\");
        std::string component(p, length);
        if (component == "..")
            components.emplace_back();
        else if (component.empty() || (component[0] == '.' && component != "."))
            return false;
        else if (component != ".")
            components.push_back(component);
        p += length;
        if (*p)
            ++p;
    }
    return true;
}

} // namespace

// Walks the components from base, testing each folder on the way. For base "/x/" and ":a:b.txt",
// folder becomes "/x/a/" and name "b.txt" if "/x/a/" exists and b.txt is not a folder. The outputs
// are cleared first and stored last for relative texts, so failures leave them empty; folder must
// therefore not be the same object as base.
bool UUResolvePath(const char* text, const UUPath& base, UUPath& folder, char* name) {
    folder.clear();
    name[0] = 0;
    if (!text || (text[0] != ':' && text[0] != '.'))
        return text && UUResolveAbsolute(text, folder, name);
    if (!UUFolderExists(base))
        return false;
    std::vector<std::string> components;
    if (!relativeComponents(text, components))
        return false;

    UUPath current = base;
    char finalName[UU_PATH_SIZE] = "";
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (component.empty()) {
            char parentName[UU_PATH_SIZE];
            UUPath parent;
            // The root has nothing above it, so going up from there fails instead of staying put.
            if (UUIsRoot(current) || !UUSplitPath(current, parentName, parent))
                return false;
            current = parent;
            continue;
        }
        if (component.size() >= 256)
            return false;
        UUPath joined;
        if (UUJoinPath(current, component.c_str(), joined)) {
            // A component that is no existing folder is accepted only in last place, where it
            // becomes the name. If the last one is a folder too, the walk enters it and the name
            // stays empty.
            current = joined;
        } else if (i + 1 == components.size()) {
            UUCopyString(component.c_str(), finalName, UU_PATH_SIZE);
        } else {
            return false;
        }
    }
    folder = current;
    UUCopyString(finalName, name, UU_PATH_SIZE);
    return true;
}

bool UUGetProgramFolder(UUPath& folder) {
    // UUGetProgramPath fills both outputs, so the unwanted name needs a buffer of its own.
    char name[UU_PATH_SIZE];
    return UUGetProgramPath(folder, name);
}
