// The stage thread's world: the game-wide objects that live exactly as long as the stage
// thread, held in the order they depend on one another, so that they are deleted in the
// reverse. A world is installed on the thread that makes it for as long as it lives; the
// libraries above read their part of it through their own accessors (UserList::current(),
// CharacterManager::current(), PictureFontList::current(), ...), which give null where no
// world is installed or the world lacks that part. The game's stage makes a whole world when
// its thread starts; a test makes one with the parts it needs. Worlds made on one thread end
// in the reverse of the order they were made, and the one made before comes back.
// The parts' classes belong to the libraries above this one: the world holds them without
// their definitions, each part being deleted by the function it was made with. One thread.
#pragma once

#include "framework/uu/UURandom.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

class CharacterManager;
class ComputerOpponentChoice;
class EnvironmentList;
class MMLogicalSoundChannel;
class NetworkWrangler;
class PictureFontList;
class UserList;
class WidgetServices;

class StageWorld {
  public:
    // One object of the world: none, made (owned: deleted when the part is given another or
    // ends) or lent (never deleted: its owner lends another, or none, before deleting it).
    template <class T> class Part {
      public:
        T* get() const { return object_.get(); }
        // A new Made (a T, or a class derived from it) of those arguments in place of the
        // part's object; null (and no part) when it cannot be allocated.
        template <class Made = T, class... Arguments> T* make(Arguments&&... arguments) {
            object_ = Held(new (std::nothrow) Made(std::forward<Arguments>(arguments)...),
                           Deleter{[](T* object) { delete object; }});
            return get();
        }
        void lend(T* object) { object_ = Held(object, Deleter{nullptr}); }

      private:
        struct Deleter {
            void (*destroy)(T*);
            void operator()(T* object) const {
                if (destroy != nullptr)
                    destroy(object);
            }
        };
        using Held = std::unique_ptr<T, Deleter>;
        Held object_{nullptr, Deleter{nullptr}};
    };

    // Installed on this thread, with the random generator seeded with seed, until its parts
    // have been deleted (last first); the world made before on this thread is then installed
    // again.
    explicit StageWorld(int32_t seed) : random(seed) {}
    StageWorld(const StageWorld&) = delete;
    StageWorld& operator=(const StageWorld&) = delete;

    // The world installed on this thread, or null.
    static StageWorld* current();
    // That part of the installed world, or null.
    template <class T> static T* find(Part<T> StageWorld::*part) {
        StageWorld* world = current();
        return world != nullptr ? (world->*part).get() : nullptr;
    }

  private:
    // Installs the world from before its parts are made until after they are deleted.
    class Installation {
      public:
        explicit Installation(StageWorld* world);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

      private:
        StageWorld* world_;
        StageWorld* previous_;
    };
    Installation installation_{this};

  public:
    UURandom random;
    // The stage's own sound channel, on which button help and reading aloud speak; not owned.
    MMLogicalSoundChannel* speechChannel = nullptr;
    Part<PictureFontList> fonts;
    Part<UserList> users;
    Part<ComputerOpponentChoice> opponents;
    Part<NetworkWrangler> wrangler;
    Part<EnvironmentList> environments;
    Part<CharacterManager> characters;
    Part<WidgetServices> widgetServices;
};

// The random generator of the world installed on this thread; one must be installed.
UURandom& GameRandom();
