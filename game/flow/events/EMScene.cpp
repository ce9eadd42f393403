/*
 * Ties the context's life to the scene: open() builds and starts it, close() frees it before
 * MMScene::close().
 */
#include "game/flow/events/EMScene.h"

void EMScene::open() {
    std::unique_ptr<EMContext> context = createContext();
    context_ = std::move(context);
    if (!context_)
        return;
    context_->startThread();
    context_->getLevels().setInitialState(context_->getInitialState());
}

void EMScene::close() {
    context_.reset();
    MMScene::close();
}
