/*
 * Opens a game's script and picture files from a folder, collects the question displays its sets
 * name, and measures questions against them. The constructor reads in a fixed order: the files,
 * then the fonts, then the displays, which are handed those fonts, and last the pack folder's
 * name. linesOver lays a question out in the collected displays and keeps the worst result. The
 * pack lookups go back to the disk at each call and use a name match shared with the game's own
 * files.
 */
#include "tools/rescomp/TargetGame.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptFile.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// The files of the folder, in name order, whose names end in one of the extensions (in lower
// or upper case, as the game looks for a pack's files).
std::vector<std::string> filesEndingIn(const std::string& folder,
                                       std::initializer_list<std::string> extensions) {
    // The set gives name order, since a directory is read in no set order, and holds a name once
    // even if two extensions match it. A folder that cannot be opened gives an empty list, not an
    // exception.
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto endsIn = [&](const std::string& end) {
            // The strict comparison leaves out a file named just ".mms", which has nothing before
            // its extension.
            return name.size() > end.size() &&
                   name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        for (std::string extension : extensions) {
            // The lower-case test must come before the transform, which changes the extension in
            // place. "A.mms" and "A.MMS" match, "A.Mms" does not.
            const bool lower = endsIn(extension);
            std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
            if ((lower || endsIn(extension)) && entry.is_regular_file(error))
                names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

// The first of them with the extension; empty when there is none.
std::string fileEndingIn(const std::string& folder, const std::string& extension) {
    const std::vector<std::string> names = filesEndingIn(folder, {extension});
    return names.empty() ? std::string() : names.front();
}

UUPath folderPath(const std::string& folder) {
    return UUPath((folder + "/").c_str());
}

} // namespace

bool TargetGame::holdsAGame(const std::string& folder) {
    return !fileEndingIn(folder, ".mms").empty() && !fileEndingIn(folder, ".mmp").empty();
}

TargetGame::TargetGame(const std::string& folder, const SourcePlace& place) : folder_(folder) {
    const std::string scriptFile = fileEndingIn(folder, ".mms");
    const std::string pictureFile = fileEndingIn(folder, ".mmp");
    if (scriptFile.empty() || pictureFile.empty())
        throw ContentError(place, "there is no game in " + folder +
                                      " to lay the questions out as it shows them: it holds no "
                                      "script and picture file (.MMS and .MMP); name the game's "
                                      "folder with --game");
    scripts_.reset(MMOpenScriptFile(folderPath(folder), scriptFile.c_str()));
    pictures_.reset(MMPictureLoader::open(folderPath(folder), pictureFile.c_str(), false));
    // The framework's error state is emptied whether or not the files opened; the pointers and the
    // collection number tell the outcome.
    AFClearError();
    // The game's own script file has collection number 0, so a pack's script file with another
    // number is refused here.
    if (!scripts_ || !pictures_ || scripts_->file().collectionNumber() != 0)
        throw ContentError(place, "the game's files in " + folder + " (" + scriptFile + " and " +
                                      pictureFile + ") cannot be read as the game's own");
    files_ = {(fs::path(folder) / scriptFile).string(), (fs::path(folder) / pictureFile).string()};
    fonts_ = std::make_unique<PictureFontList>(GameScripts::FONT_LIST);
    const MMScriptHandle sets(GameScripts::SET_TABLE);
    const WidgetRecord table(sets);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < table.count(EditionTableFields::RECORDS); ++i) {
        const int32_t set = table.script(EditionTableFields::RECORDS, i);
        // The handle is built even from a negative number, but it is read only when the set is 0
        // or more.
        const MMScriptHandle setRecord(static_cast<uint32_t>(set));
        const int32_t display =
            set >= 0 ? WidgetRecord(setRecord).script(SetFields::QUESTION_DISPLAY) : -1;
        // Several sets may name one display; it is laid out once. A set without a display gives -1
        // and is passed over.
        if (display >= 0 && seen.insert(display).second)
            displays_.emplace_back(static_cast<uint32_t>(display), fonts_.get());
    }
    const MMScriptHandle packFolder(GameScripts::PACK_FOLDER);
    // Without a name packFolder_ stays empty, and packs() then returns no packs.
    if (const char* name = WidgetRecord(packFolder).text(PackFolderFields::FOLDER))
        packFolder_ = name;
}

// Defined here, where the loader and font types are complete; the header only declares them, and
// their unique_ptr members need the full types to delete them.
TargetGame::~TargetGame() = default;

int32_t TargetGame::linesOver(const DisplayedQuestion& question) const {
    int32_t most = 0;
    for (const QuestionLayout& display : displays_) {
        const int32_t over = display.stackWhole(question).bottom - display.area().bottom;
        const int32_t line =
            (question.explanation ? display.explanationText() : display.answerText()).lineHeight();
        // Rounds up: 25 units over with a line height of 12 give (25 + 11) / 12 = 3 lines, and 24
        // give 2. The test of line also keeps the division from a zero divisor.
        if (over > 0 && line > 0)
            most = std::max(most, (over + line - 1) / line);
    }
    return most;
}

std::vector<TargetGame::InstalledPack> TargetGame::packs() const {
    std::vector<InstalledPack> packs;
    if (packFolder_.empty())
        return packs;
    // The folders are gathered first so that the packs come out sorted; all share one parent, so
    // the order of paths is that of names.
    std::set<std::string> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(folder_) / packFolder_, error))
        if (entry.is_directory(error))
            folders.insert(entry.path().string());
    for (const std::string& folder : folders)
        if (const std::optional<InstalledPack> pack = packIn(folder))
            packs.push_back(*pack);
    return packs;
}

std::optional<TargetGame::InstalledPack> TargetGame::packIn(const std::string& folder) {
    const std::string scriptFile = fileEndingIn(folder, ".mms");
    MMScriptFile file;
    // The file is opened only for its collection number and is local to this call. An empty name
    // ends the test before open is tried.
    const bool read =
        !scriptFile.empty() && file.open(folderPath(folder), scriptFile.c_str(), false, false);
    AFClearError();
    if (!read)
        return std::nullopt;
    return InstalledPack{folder, scriptFile, file.collectionNumber()};
}

std::vector<std::string> TargetGame::packFiles(const std::string& folder) {
    return filesEndingIn(folder, {".mms", ".mmp", ".mma"});
}
