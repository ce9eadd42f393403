// Writer-made content for the tests: the game's own script file (the users
// file's name and defaults, screen names, the pack folder's name) and game
// packs in a disc folder and a program folder, with the game-wide objects set
// up around each test and the per-user data folder pointed at a folder of its own.
#pragma once

#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/events/StageWorld.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"
#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A keyed record: rows of a u16 field number and a value at byte 2.
class RecordBuilder {
  public:
    // Six bytes a row: the field number takes two and the widest value, an i32 at byte 2, takes
    // the other four.
    RecordBuilder() : rows_(6) {}
    // Like the other setters, adds a new row on each call and never replaces one, so repeating a
    // field number builds a list in call order.
    RecordBuilder& u16(uint16_t field, uint16_t value) {
        rows_.setU16(row(field), 2, value);
        return *this;
    }
    RecordBuilder& i32(uint16_t field, int32_t value) {
        rows_.setI32(row(field), 2, value);
        return *this;
    }
    // A reference to the script of that index in the same file.
    RecordBuilder& ref(uint16_t field, int32_t scriptIndex) {
        // References are stored one above the index: script 0 is written as 1 and script 21 as 22.
        rows_.setReference(row(field), 2, static_cast<int16_t>(scriptIndex + 1));
        return *this;
    }
    RecordBuilder& text(uint16_t field, const std::string& value) {
        rows_.setText(row(field), 2, value);
        return *this;
    }
    RecordBuilder& point(uint16_t field, int16_t x, int16_t y) {
        rows_.setPoint(row(field), 2, x, y);
        return *this;
    }
    const ScriptRowsWriter& rows() const { return rows_; }

  private:
    int32_t row(uint16_t field) {
        int32_t r = rows_.addRow();
        rows_.setU16(r, 0, field);
        return r;
    }
    ScriptRowsWriter rows_;
};

// One question as writePack stores it: a record that refers to a separate text record for the
// question, for the explanation if there is one, and for each answer.
struct FixtureQuestion {
    std::string question;
    std::vector<std::string> answers; // the right one first
    std::string explanation;          // "" none
    // When false, writePack adds the question's position within its category to that category's
    // list 3.
    bool challenge = true;
};

struct FixtureCategory {
    std::vector<FixtureQuestion> questions;
    // Base of six profiles: writePack gives profile k the value chance + k, so 40 becomes 40 to
    // 45.
    uint16_t chance = 50;
    // Written after the positions of the questions marked challenge = false, and not checked
    // against the question count, so a test can name a question that isn't there.
    std::vector<uint16_t> extraLeftOut; // further list-3 values, as written
};

struct FixturePack {
    // Number shared by the pack's script, picture and sound files; it is also the upper 16 bits of
    // each picture and sound id written into the records.
    uint16_t collection = 3;
    uint16_t edition = 3; // 1-based; the tests' game is edition 3 (index 2)
    bool editionBound = false;
    // Gives each text record a sound id in field 1 and writes the sound file; when false, both are
    // left out.
    bool sound = false;
    std::vector<FixtureCategory> categories;
    std::vector<FixtureQuestion> extras;
    std::string scriptName = "Pack.mms";
    std::string pictureName = "Pack.mmp";
    std::string soundName = "Pack.mma";
    // When false, the picture file isn't written, though the records still carry its picture ids.
    bool pictureFile = true;
};

// Three categories: a true/false question stored False first, a one-answer
// question, a three-answer question, one left out of Challenge, and plain ones.
inline FixturePack smallPack(uint16_t collection = 3) {
    FixturePack pack;
    pack.collection = collection;
    // The first category lists 2 and 7 as left out: 2 is the position of "Pick red.", while 7 lies
    // past its three questions.
    pack.categories = {
        {{{"Is 2 odd?", {"False", "True"}, "2 is even."},
          {"Say yes.", {"Yes"}, ""},
          {"Pick red.", {"Red", "Blue", "Green"}, "Red is red.", false}},
         40,
         {7}},
        {{{"Q4", {"A", "B", "C", "D"}, ""}, {"Q5", {"A", "B"}, ""}}, 60, {}},
        {{{"Q6", {"A", "B", "C", "D"}, "why"}}, 80, {}},
    };
    pack.extras = {{"Extra", {"A", "B"}, ""}};
    return pack;
}

// Owns the folders, script loader, picture cache and pack manager, and lends the last two to
// GameWide as raw pointers from SetUp or makeManager until TearDown. A test writes its packs with
// writePack and builds the manager with makeManager; SetUp does neither.
class ContentTest : public ::testing::Test {
  protected:
    static constexpr int16_t kEditionIndex = 2;

    void SetUp() override {
        AFClearError();
        // Set before any game code runs in the test, so per-user files land in the fixture's own
        // folder; TearDown removes the variable.
        setenv("ZENTRIVO_DATA", data.path().text(), 1);
        writeGameScripts();
        gameScripts.reset(MMOpenScriptFile(game.path(), "Game.mms"));
        ASSERT_TRUE(gameScripts);
        cache = std::make_unique<MMBitmapPictureCollection>(99, 99, UUPath(), "tempPictures");
        GameWide::editionIndex = kEditionIndex;
        GameWide::pictureCache = cache.get();
    }
    // Clears each game-wide pointer before destroying what it points to. The manager goes before
    // the cache because it was created with a reference to it.
    void TearDown() override {
        GameWide::packManager = nullptr;
        manager.reset();
        GameWide::pictureCache = nullptr;
        cache.reset();
        gameScripts.reset();
        unsetenv("ZENTRIVO_DATA");
        AFClearError();
    }

    // The game's script file: 0 edition, 2 users, 4 screen names, 13 pack folder.
    void writeGameScripts() {
        ScriptFileWriter file(0);
        // Scripts are found by their index, so all 14 are made up front and the ones not filled
        // below are written as records without rows.
        std::vector<RecordBuilder> scripts(14);
        scripts[0].u16(0, 3);
        scripts[2].text(0, "Users.dat");
        for (int e = 0; e < 6; ++e)
            scripts[2].text(1, e == kEditionIndex ? defaultName : "Other");
        // Each value tells its list and edition apart: list 3 for edition index 2 holds 32, so a
        // read from the wrong list or row shows up in the number.
        for (uint16_t list = 2; list <= 4; ++list)
            for (int e = 0; e < 6; ++e)
                scripts[2].u16(list, static_cast<uint16_t>(list * 10 + e));
        for (const char* name : {"Owl", "Fox", "Comet"})
            scripts[4].text(0, name);
        // Must match the folder name that writePack puts its packs under.
        scripts[13].text(0, "GamePks");
        for (const auto& s : scripts)
            file.addScript(s.rows());
        ASSERT_TRUE(writeResourceFile(game.file("Game.mms"), file.write()));
    }

    // Writes the pack into root/GamePks/folderName.
    void writePack(const TempFolder& root, const std::string& folderName, const FixturePack& pack) {
        // Same name as in script 13 of Game.mms; change both together.
        std::string folder = "GamePks/" + folderName;
        root.makeFolder(folder);
        // Index 0 is kept for the pack's header. The helpers below append their records after it
        // and return the index, so a record's children are always written before the record that
        // refers to them.
        std::vector<RecordBuilder> scripts(1);
        PictureFileWriter pictures(pack.collection);
        SoundFileWriter sounds(pack.collection);
        // Adds a new picture on each call and returns its full id, with the collection in the
        // upper half: in collection 3, picture index 1 gives 3 * 65536 + 1 = 196609.
        auto pictureId = [&](bool encoded) {
            return static_cast<int32_t>(pack.collection) << 16 |
                   pictures.addPicture(picture(encoded));
        };
        auto text = [&](const std::string& value) {
            RecordBuilder record;
            record.text(0, value);
            if (pack.sound) {
                SoundSource sound;
                sound.data.assign(64, 0);
                record.i32(1, static_cast<int32_t>(pack.collection) << 16 | sounds.addSound(sound));
            }
            scripts.push_back(record);
            return static_cast<int32_t>(scripts.size() - 1);
        };
        auto question = [&](const FixtureQuestion& q) {
            RecordBuilder record;
            record.ref(0, text(q.question));
            // No explanation means no row for field 1, not a reference to an empty text.
            if (!q.explanation.empty())
                record.ref(1, text(q.explanation));
            for (const auto& a : q.answers)
                record.ref(2, text(a));
            scripts.push_back(record);
            return static_cast<int32_t>(scripts.size() - 1);
        };
        auto category = [&](const FixtureCategory& c) {
            RecordBuilder record;
            record.i32(0, pictureId(false));
            // Six profiles come first, so in smallPack the first category takes scripts 1 to 6 for
            // them, 7 to 20 for its questions and their texts, and 21 for its own record.
            for (int k = 0; k < 6; ++k) {
                RecordBuilder profile;
                profile.i32(0, 0).u16(1, static_cast<uint16_t>(c.chance + k)).point(2, 0, 0);
                scripts.push_back(profile);
                record.ref(1, static_cast<int32_t>(scripts.size() - 1));
            }
            for (size_t n = 0; n < c.questions.size(); ++n)
                record.ref(2, question(c.questions[n]));
            for (size_t n = 0; n < c.questions.size(); ++n)
                if (!c.questions[n].challenge)
                    record.u16(3, static_cast<uint16_t>(n));
            for (uint16_t v : c.extraLeftOut)
                record.u16(3, v);
            scripts.push_back(record);
            return static_cast<int32_t>(scripts.size() - 1);
        };
        // This reference is good only until a helper appends to scripts, which may move the
        // vector's storage. The header's plain fields are therefore filled before the first call
        // to category.
        RecordBuilder& header = scripts[0];
        header.u16(0, pack.edition);
        header.i32(1, pictureId(false)).i32(2, pictureId(false)).i32(3, pictureId(true));
        header.point(4, 10, 20);
        header.u16(6, pack.editionBound ? 1 : 0);
        std::vector<int32_t> categories;
        for (const auto& c : pack.categories)
            categories.push_back(category(c));
        // The extras are stored as one more category, with no left-out list, and differ only in
        // being referred to from field 7 instead of 8.
        int32_t extra = category({pack.extras, 0, {}});
        // Works on a fresh copy, since header may dangle by now, and puts it back at index 0 once
        // the references are added.
        RecordBuilder head = scripts[0];
        head.ref(7, extra);
        for (int32_t c : categories)
            head.ref(8, c);
        scripts[0] = head;
        // Scripts go out in vector order, which keeps the indexes held in the references right.
        ScriptFileWriter file(pack.collection);
        for (const auto& s : scripts)
            file.addScript(s.rows());
        ASSERT_TRUE(writeResourceFile(root.file(folder + "/" + pack.scriptName), file.write()));
        if (pack.pictureFile) {
            ASSERT_TRUE(
                writeResourceFile(root.file(folder + "/" + pack.pictureName), pictures.write()));
        }
        if (pack.sound) {
            ASSERT_TRUE(
                writeResourceFile(root.file(folder + "/" + pack.soundName), sounds.write()));
        }
    }

    // A 4 x 3 picture: plain opaque rows, or encoded with a transparent column.
    static PictureSource picture(bool encoded) {
        PictureSource p;
        p.width = 4;
        p.height = 3;
        // Twelve pixels of four bytes each. The fourth byte is 255 for transparent and 0 for
        // opaque; when encoded, pixels 0, 4 and 8, the left column, are transparent.
        for (int i = 0; i < 12; ++i)
            for (uint8_t b :
                 {uint8_t(10), uint8_t(20), uint8_t(30), uint8_t(encoded && i % 4 == 0 ? 255 : 0)})
                p.pixels.push_back(b);
        p.encoded = encoded;
        p.transparencyMode = encoded ? 1 : 0;
        return p;
    }

    // Holds references into the fixture, so the manager that owns it must be gone before the
    // folders are; TearDown sees to that.
    class Roots : public GamePackRoots {
      public:
        Roots(const TempFolder& disc, const TempFolder& program, const bool& discIn)
            : disc_(disc), program_(program), discIn_(discIn) {}
        // Fills in the path even when the disc is out; only the result tells the two cases apart.
        // The flag is read through a reference, so changing discInserted affects a manager already
        // made.
        bool discRoot(UUPath& root) override {
            root = disc_.path();
            return discIn_;
        }
        bool programFolder(UUPath& folder) override {
            folder = program_.path();
            return true;
        }

      private:
        const TempFolder& disc_;
        const TempFolder& program_;
        const bool& discIn_;
    };

    // The manager over the test's disc and program folders, made game-wide.
    GamePackManager* makeManager() {
        // Needs the cache from SetUp. The fixture keeps ownership, so the returned pointer ends
        // with TearDown.
        manager =
            createGamePackManager(*cache, std::make_unique<Roots>(disc, program, discInserted));
        GameWide::packManager = manager.get();
        return manager.get();
    }

    // Read while SetUp writes Game.mms, so a different name has to be set before then, such as in
    // a derived fixture's constructor.
    const char* defaultName = "Player";
    bool discInserted = true;
    TempFolder game, disc, program, data;
    std::unique_ptr<MMScriptLoader> gameScripts;
    std::unique_ptr<MMBitmapPictureCollection> cache;
    StageWorld world{7};
    std::unique_ptr<GamePackManager> manager;
};
