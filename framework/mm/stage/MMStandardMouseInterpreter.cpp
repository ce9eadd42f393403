/*
 * Holds the command that fire() posts and deletes it when another replaces it or the interpreter
 * goes.
 */
#include "framework/mm/stage/MMStandardMouseInterpreter.h"

#include "framework/mm/stage/MMCommand.h"

MMStandardMouseInterpreter::~MMStandardMouseInterpreter() {
    delete command_;
}

void MMStandardMouseInterpreter::fire() {
    if (command_ != nullptr)
        command_->post();
}

void MMStandardMouseInterpreter::setCommand(MMCommand* command) {
    delete command_;
    command_ = command;
}
