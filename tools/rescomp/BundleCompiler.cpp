/*
 * Turns a content bundle into the bytes of its resource files and puts those on disk, as two
 * separate steps: compile makes the bytes and writeFiles saves them. compile first runs the rules,
 * then draws the fonts into the bundle, and only then fills the name-to-index maps, because script
 * rows are encoded by looking names up in them. Picture and sound errors are gathered and raised
 * together before the bytes of those files are put together. check goes through the same rules and
 * readers but keeps none of the results. Worker threads run only inside encodeSounds and are
 * joined before it returns.
 */
#include "tools/rescomp/BundleCompiler.h"

#include "tools/rescomp/ContentChecker.h"
#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/PictureEncoder.h"
#include "tools/rescomp/PictureFontGenerator.h"
#include "tools/rescomp/SoundEncoder.h"

#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The bytes a value takes inside a row. The default covers the 32-bit numbers and ids, a point
// (two 16-bit halves) and a text, which takes 4 bytes in the row however long it is. rowsOf moves
// its offset by this, so it must agree with what the row setters store.
int32_t valueWidth(FieldType type) {
    switch (type) {
    case FieldType::U16:
    case FieldType::I16:
    case FieldType::ScriptRef:
    case FieldType::PictureRef:
        return 2;
    case FieldType::Rect:
        return 8;
    default:
        return 4;
    }
}

// Gives the width to store, or throws at the first row that does not fit a fixed width. checkRules
// calls it for the throw alone and drops the result. A script without rows and without a fixed
// width gets 2.
int32_t rowWidthOf(const ScriptEntry& script) {
    int32_t widest = 2;
    for (const auto& row : script.rows) {
        int32_t width = 0;
        for (const auto& v : row.values)
            width += valueWidth(v.type);
        widest = std::max(widest, width);
    }
    // No fixed width: the widest row decides, rounded up to an even number. A row of a u16 and a
    // text needs 2 + 4 = 6, and (6 + 1) & ~1 is 6 again; the rounding would count only if a field
    // type of odd width were added.
    if (script.rowWidth == 0)
        return (widest + 1) & ~1;
    for (const auto& row : script.rows) {
        int32_t width = 0;
        for (const auto& v : row.values)
            width += valueWidth(v.type);
        if (width > script.rowWidth)
            throw ContentError(row.place, "the row needs " + std::to_string(width) +
                                              " bytes; the script's rows are " +
                                              std::to_string(script.rowWidth) + " wide");
    }
    return script.rowWidth;
}

// The index maps in names must be filled before this runs: at() throws std::out_of_range for an
// unknown name, which carries no place in the source.
ScriptRowsWriter rowsOf(const ScriptEntry& script, const ContentBundle& bundle,
                        const CompiledBundle& names) {
    ScriptRowsWriter rows(static_cast<uint16_t>(rowWidthOf(script)));
    // The collection number fills the upper 16 bits of a picture or sound id. Collection 3 and
    // picture index 5 give 196608 | 5 = 196613.
    int32_t collectionBase = static_cast<int32_t>(bundle.collection) << 16;
    for (const auto& source : script.rows) {
        int32_t row = rows.addRow();
        int32_t offset = 0;
        for (const auto& v : source.values) {
            switch (v.type) {
            // Both kinds are stored as the same 16 bits, so an i16 of -3 goes in as 0xFFFD.
            case FieldType::U16:
            case FieldType::I16:
                rows.setU16(row, offset, static_cast<uint16_t>(v.numbers[0]));
                break;
            case FieldType::I32:
                rows.setI32(row, offset, v.numbers[0]);
                break;
            case FieldType::Text:
                rows.setText(row, offset, v.text);
                break;
            case FieldType::Point:
                rows.setPoint(row, offset, static_cast<int16_t>(v.numbers[0]),
                              static_cast<int16_t>(v.numbers[1]));
                break;
            case FieldType::Rect:
                rows.setRect(row, offset, static_cast<int16_t>(v.numbers[0]),
                             static_cast<int16_t>(v.numbers[1]), static_cast<int16_t>(v.numbers[2]),
                             static_cast<int16_t>(v.numbers[3]));
                break;
            case FieldType::ScriptRef:
                // The + 1 keeps a reference to script 0 from being written as 0. The reader allows
                // fixed indexes up to 32766, which becomes 32767, the most an int16_t holds.
                rows.setReference(row, offset,
                                  static_cast<int16_t>(names.scriptIndex.at(v.text) + 1));
                break;
            case FieldType::PictureId:
                // Ids carry the index as it is, without the + 1 of the references, and take 4
                // bytes where a reference takes 2.
                rows.setI32(row, offset, collectionBase | names.pictureIndex.at(v.text));
                break;
            case FieldType::SoundId:
                rows.setI32(row, offset, collectionBase | names.soundIndex.at(v.text));
                break;
            case FieldType::PictureRef:
                rows.setReference(row, offset,
                                  static_cast<int16_t>(names.pictureIndex.at(v.text) + 1));
                break;
            }
            // Values are packed without padding: a u16, an i32 and a rect lie at offsets 0, 2 and
            // 6.
            offset += valueWidth(v.type);
        }
    }
    return rows;
}

// Own palettes that several pictures use alike become one shared palette.
void shareEqualPalettes(std::vector<PictureSource>& pictures, PictureFileWriter& writer) {
    // Counting comes first so that a palette only one picture uses stays with that picture. The
    // key is the whole palette, so two palettes are alike only when every byte matches.
    std::map<std::vector<uint8_t>, int> uses;
    for (const auto& p : pictures)
        if (p.palette == PicturePalette::Own)
            ++uses[p.ownPalette];
    std::map<std::vector<uint8_t>, uint16_t> shared;
    for (auto& p : pictures) {
        if (p.palette != PicturePalette::Own || uses[p.ownPalette] < 2)
            continue;
        // The first picture with a palette registers it and later ones take the same number, so
        // shared palettes are numbered in picture order.
        auto at = shared.find(p.ownPalette);
        if (at == shared.end())
            at = shared.emplace(p.ownPalette, writer.addSharedPalette(p.ownPalette)).first;
        p.palette = PicturePalette::Shared;
        p.sharedPalette = at->second;
        // Cleared last, because the bytes are still the lookup key in the lines above.
        p.ownPalette.clear();
    }
}

RgbaImage readPicture(const PictureEntry& p) {
    return readImageFile(p.path, p.width, p.height, p.place);
}

// A program goes before speech, and speech is used only when there is no path. The reader accepts
// exactly one of the three, so for bundles it read the order decides nothing.
SampledSound sampledSound(const SoundEntry& s) {
    if (!s.program.empty())
        return SoundEncoder::make(s.program, s.timeLimit, s.place);
    return s.path.empty() ? SoundEncoder::speak(s.speech, s.voice, s.place)
                          : SoundEncoder::readWav(s.path, s.place);
}

// Runs on several worker threads at once, so anything added here must not touch unguarded shared
// state.
SoundSource encodeSound(const SoundEntry& s) {
    SoundSource out = SoundEncoder::encode(sampledSound(s), s.coding, s.lipSync, s.name, s.place);
    out.preloadMode = s.preloadMode;
    out.headDivisor = s.headDivisor;
    return out;
}

// Speech and made sounds take a program run each, so a few are made at once; each
// lands at its own index, so the order of the file does not depend on timing. The
// calling thread tells the progress as they are made.
std::vector<SoundSource> encodeSounds(const std::vector<SoundEntry>& entries,
                                      const BundleCompiler::SoundProgress& progress) {
    constexpr size_t kWorkers = 4;
    std::vector<SoundSource> out(entries.size());
    // An exception that leaves a thread's function ends the whole program, so each is kept at its
    // sound's index and rethrown later on the calling thread.
    std::vector<std::exception_ptr> failures(entries.size());
    // Each worker takes the next free index in one atomic step, so no sound is made twice. Every
    // worker stops at its first index past the end.
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable madeOne;
    size_t made = 0;
    auto work = [&] {
        for (size_t i = next++; i < entries.size(); i = next++) {
            try {
                out[i] = encodeSound(entries[i]);
            } catch (...) {
                failures[i] = std::current_exception();
            }
            // The count goes up after a failure too; otherwise the calling thread would wait
            // forever for a sound that never comes.
            const std::lock_guard<std::mutex> hold(lock);
            ++made;
            madeOne.notify_one();
        }
    };
    std::vector<std::thread> workers;
    // Two sounds start two threads, and an empty list starts none, in which case the waiting loop
    // below is skipped as well.
    for (size_t w = 0; w < std::min(kWorkers, entries.size()); ++w)
        workers.emplace_back(work);
    if (progress)
        progress(0, entries.size());
    std::unique_lock<std::mutex> hold(lock);
    for (size_t told = 0; told < entries.size();) {
        // Waiting on a changed count rather than on the signal itself means a notification sent
        // before the wait is not lost. Several sounds may finish between two wake-ups, so the told
        // count can go from 1 straight to 3.
        madeOne.wait(hold, [&] { return made != told; });
        told = made;
        // The lock is let go during the callback, so a slow progress display does not hold up
        // workers that want to count their sound.
        hold.unlock();
        if (progress)
            progress(told, entries.size());
        hold.lock();
    }
    hold.unlock();
    // A worker may still be leaving its last round when the count is full. Joining here keeps the
    // locals it refers to alive until it is done.
    for (auto& w : workers)
        w.join();
    ContentErrors errors;
    // Failures are taken in entry order, so the report does not depend on which thread failed
    // first.
    for (const auto& failure : failures)
        if (failure)
            errors.gather([&] { std::rethrow_exception(failure); });
    errors.raise();
    return out;
}

// Writes the bytes to a new file made from the pattern (its XXXXXX replaced),
// readable by all as the files of a build are; the pattern becomes the name.
// On failure nothing stays behind and errno says why.
bool writeTemporary(std::string& pattern, const std::vector<uint8_t>& bytes) {
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file readable by its owner alone; fchmod sets the mode exactly, whatever
    // the umask is.
    bool written = fchmod(fd, 0644) == 0;
    for (size_t done = 0; written && done < bytes.size();) {
        // write may take fewer bytes than asked: after 4096 of 10000 the next call starts at 4096.
        // An interrupted call (EINTR) adds nothing and is tried again, while any other error ends
        // the loop.
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        written = put > 0 || (put < 0 && errno == EINTR);
        done += put > 0 ? static_cast<size_t>(put) : 0;
    }
    // Saved before close and unlink, since either may overwrite errno. A close error counts only
    // when the writing went well, so the first cause is the one reported.
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(pattern.c_str());
        errno = error;
    }
    return written;
}

} // namespace

// Fixed indexes are collected in a pass of their own, so a script further down the source can
// still hold its number against an earlier one without an index. With a, b (fixed at 1) and c, a
// gets 0 and c gets 2.
std::map<std::string, int32_t> BundleCompiler::assignScriptIndexes(const ContentBundle& bundle,
                                                                   int32_t& count) {
    std::map<std::string, int32_t> indexes;
    std::set<int32_t> taken;
    for (const auto& s : bundle.scripts)
        if (s.index >= 0) {
            indexes[s.name] = s.index;
            taken.insert(s.index);
        }
    int32_t next = 0;
    for (const auto& s : bundle.scripts) {
        if (s.index >= 0)
            continue;
        // next never has to go back, because every index below it is taken already.
        while (taken.count(next))
            ++next;
        indexes[s.name] = next;
        taken.insert(next);
    }
    // This is the highest index plus one, not the number of scripts: one script fixed at 5 gives a
    // count of 6, with 0 to 4 unused.
    count = taken.empty() ? 0 : *taken.rbegin() + 1;
    return indexes;
}

void BundleCompiler::expandFonts(ContentBundle& bundle) {
    // addTo is handed the whole bundle to change, so the loop runs over a copy of the font list.
    std::vector<FontEntry> fonts = bundle.fonts;
    for (const auto& font : fonts)
        PictureFontGenerator::addTo(bundle, font);
}

// The bundle is taken by value: the fonts drawn here go into this copy only, which is why compile
// draws them again into its own.
void BundleCompiler::checkRules(ContentBundle bundle) {
    ContentChecker::checkFiles(bundle);
    // Names are checked before the fonts are drawn and once more after, when the bundle also holds
    // what the fonts added.
    ContentChecker::checkNames(bundle);
    expandFonts(bundle);
    ContentChecker::checkNames(bundle);
    ContentChecker::checkRecords(bundle);
    for (const auto& s : bundle.scripts)
        rowWidthOf(s);
}

void BundleCompiler::check(ContentBundle bundle) {
    // Each picture and sound is read whatever the rules found, unless its file is missing,
    // which the rules say.
    ContentErrors errors;
    errors.gather([&] { checkRules(bundle); });
    // With an error code the test does not throw: a path that cannot be looked at counts as
    // missing.
    const auto exists = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    };
    for (const auto& p : bundle.pictures)
        if (!p.path.empty() && exists(p.path))
            errors.gather([&] { readPicture(p); });
    // For a made sound the file looked for is the program itself, the first item of its list.
    for (const auto& s : bundle.sounds)
        if (s.speech.empty() && exists(s.program.empty() ? s.path : s.program[0]))
            errors.gather([&] { sampledSound(s); });
    errors.raise();
}

CompiledBundle BundleCompiler::compile(ContentBundle bundle, const SoundProgress& progress) {
    checkRules(bundle);
    expandFonts(bundle);
    CompiledBundle out;
    int32_t scriptCount = 0;
    out.scriptIndex = assignScriptIndexes(bundle, scriptCount);
    // An index is the place in the list, fonts' pictures included. addPicture is called in this
    // same order further down, and the two must stay in step.
    for (size_t i = 0; i < bundle.pictures.size(); ++i)
        out.pictureIndex[bundle.pictures[i].name] = static_cast<int32_t>(i);
    for (size_t i = 0; i < bundle.sounds.size(); ++i)
        out.soundIndex[bundle.sounds[i].name] = static_cast<int32_t>(i);

    // Indexes no script took stay null here; with scripts at 0 and 3, slots 1 and 2 are null.
    std::vector<const ScriptEntry*> byIndex(scriptCount, nullptr);
    for (const auto& s : bundle.scripts)
        byIndex[out.scriptIndex.at(s.name)] = &s;
    ScriptFileWriter scripts(bundle.collection);
    // A gap is filled with a script without rows, so that the scripts after it keep their
    // position.
    for (const ScriptEntry* s : byIndex)
        scripts.addScript(s ? rowsOf(*s, bundle, out) : ScriptRowsWriter(2));
    out.scripts = scripts.write();

    PictureFileWriter pictures(bundle.collection);
    std::vector<PictureSource> encoded;
    ContentErrors errors;
    // A failed picture adds nothing to encoded, which would shift the ones after it. The raise
    // below comes before encoded is used, so the shift never reaches the file.
    for (const auto& p : bundle.pictures)
        errors.gather([&] {
            RgbaImage image = p.path.empty() ? p.generated : readPicture(p);
            encoded.push_back(PictureEncoder::encode(image, p.name));
        });
    // The sounds are made whatever the pictures were, so that one run says every mistake.
    std::vector<SoundSource> sounds;
    if (!bundle.soundFile.empty())
        errors.gather([&] { sounds = encodeSounds(bundle.sounds, progress); });
    errors.raise();
    // Has to come before addPicture, as it changes where each picture's palette is kept.
    shareEqualPalettes(encoded, pictures);
    for (const auto& p : encoded)
        pictures.addPicture(p);
    out.pictures = pictures.write();

    if (!bundle.soundFile.empty()) {
        SoundFileWriter soundFile(bundle.collection);
        for (const auto& sound : sounds)
            soundFile.addSound(sound);
        out.sounds = soundFile.write();
    }
    return out;
}

std::vector<std::string> BundleCompiler::writeFiles(const ContentBundle& bundle,
                                                    const CompiledBundle& compiled,
                                                    const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw ContentError({folder, 0}, "cannot make the output folder: " + error.message());
    // The names, bytes and places are references into the two arguments, so the file contents are
    // not copied.
    struct Output {
        const std::string& name;
        const std::vector<uint8_t>& bytes;
        const SourcePlace& place;
        std::string path, temporary;
    };
    std::vector<Output> outputs = {
        {bundle.scriptFile, compiled.scripts, bundle.scriptFilePlace, "", ""},
        {bundle.pictureFile, compiled.pictures, bundle.pictureFilePlace, "", ""}};
    if (!bundle.soundFile.empty())
        outputs.push_back({bundle.soundFile, compiled.sounds, bundle.soundFilePlace, "", ""});
    // Whatever goes wrong, no temporary file stays behind.
    struct Temporaries {
        std::vector<Output>& outputs;
        // Runs on a throw as well as on a normal return. An empty temporary name means there is
        // nothing to remove.
        ~Temporaries() {
            for (const auto& out : outputs)
                if (!out.temporary.empty())
                    unlink(out.temporary.c_str());
        }
    } temporaries{outputs};
    for (auto& out : outputs) {
        out.path = (std::filesystem::path(folder) / out.name).string();
        // Found out before anything is renamed, since a rename onto a folder would fail only in
        // the second loop.
        if (std::filesystem::is_directory(out.path, error))
            throw ContentError(out.place, "cannot write " + out.path + ": it is a folder");
        // The temporary file lies in the output folder itself, so the rename stays within one file
        // system. The reader refuses names that begin with a dot, so it cannot meet another
        // output's name.
        std::string temporary =
            (std::filesystem::path(folder) / ("." + out.name + ".XXXXXX")).string();
        if (!writeTemporary(temporary, out.bytes))
            throw ContentError(out.place, "cannot write " + out.path + ": " + std::strerror(errno));
        // Noted only after success, because writeTemporary removes its own file when it fails.
        out.temporary = temporary;
    }
    std::vector<std::string> written;
    for (auto& out : outputs) {
        if (rename(out.temporary.c_str(), out.path.c_str()) != 0)
            throw ContentError(out.place, "cannot write " + out.path + ": " + std::strerror(errno));
        // The file now has its final name, so the cleanup must no longer look for the temporary
        // one.
        out.temporary.clear();
        written.push_back(out.path);
    }
    return written;
}
