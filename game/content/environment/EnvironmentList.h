// Every environment of the edition in journey order, from the edition's environment-list
// record: field 0 the warp animation, field 1 its layer offset, list 3 the environment
// records. The game has one, in its stage thread's world; users' map positions index it. An
// index outside the list gives nothing.
// Stage thread only; owns its environments.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "game/content/environment/Environment.h"
#include "game/records/RecordFields.h"

#include <cstdint>
#include <memory>
#include <vector>

class MMBaseScene;
class User;

class EnvironmentList {
  public:
    // The game's script of one environment-list reference per edition.
    static constexpr uint32_t EDITION_TABLE = GameScripts::ENVIRONMENT_EDITIONS;

    explicit EnvironmentList(uint32_t listRecordScriptId);
    // Leaves the current environment, then deletes every environment.
    ~EnvironmentList();

    // The list record that the edition table names for the edition (its row, from 0), -1
    // without one.
    static int32_t editionListRecord(int16_t editionIndex);
    // The game's list, in the stage thread's world; null while there is none.
    static EnvironmentList* current();

    int16_t getCount() const { return static_cast<int16_t>(environments_.size()); }
    // Null outside the list.
    Environment* getEnvironment(int32_t index) const;
    void enterEnvironment(MMBaseScene* scene, int32_t index, int32_t viewIndex);
    void leaveCurrent();
    // Resets the user's position in the mode to destination 0, step 0 when it lies outside
    // this list or the five steps; false when it was reset. Game flow checks it when a game
    // starts, before the position is used.
    bool checkMapPosition(User& user, int32_t mode) const;

    void getAwardListPicture(MMPictureReference& out, int32_t index) const;
    void getArrivalPicture(MMPictureReference& out, int32_t index) const;
    void getPrizePicture(MMPictureReference& out, int32_t index, int32_t i) const;
    void getPrizeCabinetPicture(MMPictureReference& out, int32_t index, int32_t i) const;

    EnvironmentList(const EnvironmentList&) = delete;
    EnvironmentList& operator=(const EnvironmentList&) = delete;

  private:
    std::vector<std::unique_ptr<Environment>> environments_;
};
