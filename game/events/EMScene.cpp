/*
 * Ties the life of a state machine context to the opening and closing of its scene.
 */
#include "game/events/EMScene.h"

EMScene::~EMScene() {
    deleteContext();
}

void EMScene::open() {
    deleteContext();
    context_ = createContext();
    if (!context_)
        return;
    context_->startThread();
    // In time although the thread is started: level 0 is read in its first slice.
    context_->getLevels().setInitialState(context_->getInitialState());
}

void EMScene::close() {
    deleteContext();
    MMScene::close();
}

void EMScene::deleteContext() {
    if (!context_)
        return;
    // The last slice runs while getContext still answers.
    context_->stopThread();
    context_.reset();
}
