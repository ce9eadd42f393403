// One screen of the application: the molecules alive while it is shown, the active
// (keyboard) molecule, and the molecules' registrations for stage notifications. Routes
// keys, commands, hit tests and notifications to them. Built and deleted on the main
// thread; used on the stage thread. Owns its molecules between opening and closing.
#pragma once

#include "framework/mm/stage/MMMouseTarget.h"
#include "framework/mm/stage/MMStageEvent.h"
#include "framework/uu/UUList.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>

class MMMolecule;
class MMStage;
class MMTopEnclosure;

class MMBaseScene {
  public:
    enum Notification : int32_t {
        APPLICATION_ACTIVATED = 0,
        APPLICATION_DEACTIVATED = 1,
        WINDOW_ACTIVATED = 2,
        WINDOW_DEACTIVATED = 3,
        STAGE_PAUSED = 4,
        STAGE_RESUMED = 5,
        FRAME_PRESENTED = 6,
        CYCLE_ENDED = 7
    };
    struct NotificationRegistration {
        MMMolecule* molecule;
        int32_t kind;
        bool operator==(const NotificationRegistration&) const = default;
    };

    MMBaseScene() = default;
    // Frees the lists, not the molecules.
    virtual ~MMBaseScene() = default;

    // The scene becomes current.
    virtual void open() = 0;
    // Deactivates and deletes every molecule that is left.
    virtual void close();
    virtual MMMouseTarget findMoleculeAt(UUPoint point);
    // To the active molecule; false without one.
    virtual bool handleKey(const MMStageKey& key);
    virtual bool handleCommand(int32_t id);
    virtual MMStage* getStage() = 0;
    virtual MMTopEnclosure* getTopEnclosure() = 0;
    virtual void applicationActivated() { notify(APPLICATION_ACTIVATED); }
    virtual void applicationDeactivated() { notify(APPLICATION_DEACTIVATED); }
    virtual void windowActivated() { notify(WINDOW_ACTIVATED); }
    virtual void windowDeactivated() { notify(WINDOW_DEACTIVATED); }
    // Marks the active molecule active.
    virtual void focusGained();
    // Marks it inactive and forgets it.
    virtual void focusLost();
    virtual void stagePaused() { notify(STAGE_PAUSED); }
    virtual void stageResumed() { notify(STAGE_RESUMED); }
    virtual void framePresented() { notify(FRAME_PRESENTED); }
    virtual void cycleEnded() { notify(CYCLE_ENDED); }
    // Gives the keyboard focus to the window that feeds this scene.
    virtual void takeKeyboardFocus() = 0;

    // Called by the molecule constructor and destructor only.
    void addMolecule(MMMolecule* molecule) { molecules_.pushBack(molecule); }
    void removeMolecule(MMMolecule* molecule);
    // With the focus here the change is marked at once; otherwise the focus is asked
    // for and the molecule is marked when it arrives.
    void setActiveMolecule(MMMolecule* molecule);
    MMMolecule* getActiveMolecule() const { return active_; }
    void addNotification(MMMolecule* molecule, int32_t kind);
    // Removes the first matching registration; not while a notification is delivered.
    void removeNotification(MMMolecule* molecule, int32_t kind);
    void notify(int32_t kind);

    const UUList<MMMolecule*>& getMolecules() const { return molecules_; }

    MMBaseScene(const MMBaseScene&) = delete;
    MMBaseScene& operator=(const MMBaseScene&) = delete;

  private:
    MMMolecule* active_ = nullptr;
    UUList<MMMolecule*> molecules_;
    UUList<NotificationRegistration> registrations_;
    bool notifying_ = false;
};
