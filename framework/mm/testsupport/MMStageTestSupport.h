// Scene-graph pieces for stage tests: a box visual painted in one colour, a scene whose
// opening runs a given function, and interpreters and commands that log what they get.
#pragma once

#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/stage/MMBoxBasedVisual.h"
#include "framework/mm/stage/MMCommand.h"
#include "framework/mm/stage/MMModalInterpreter.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMVisualMolecule.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using MMTestLog = std::vector<std::string>;

constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, GREY = 0xFF202020;

// Fills its rectangle with one 32-bit colour (0xTTRRGGBB) and is hit everywhere inside.
class SolidVisual : public MMBoxBasedVisual {
  public:
    SolidVisual(const MMRect& r, int32_t layer, uint32_t colour)
        : MMBoxBasedVisual(r, layer), colour(colour) {}

    // Right and bottom edges are outside: {0, 0, 20, 20} contains (19, 19) but not (20, 20).
    bool containsPoint(int32_t x, int32_t y) const override {
        const MMRect& r = getRectangle();
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
    // The call is counted even when there is nothing to draw on. Filling is limited to the overlap
    // with the clipped bitmap, and each pixel is written as four bytes, so the surface has to be
    // 32-bit.
    void draw(MMSurface* surface) override {
        ++draws;
        MMBitmap bitmap;
        if (!surface->getClippedBitmap(bitmap))
            return;
        MMRect area = getRectangle();
        area.intersect(bitmap.bounds);
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                std::memcpy(bitmap.pixelAddress(x, y), &colour, 4);
    }

    uint32_t colour;
    int draws = 0;
};

// Opening runs onOpen, if set, and nothing else; closing is counted and then passed on to MMScene.
// The function is looked up when the scene opens, so a derived class can still assign it in its
// constructor.
class TestScene : public MMScene {
  public:
    explicit TestScene(MMStage* stage, std::function<void(TestScene&)> onOpen = nullptr)
        : MMScene(stage), onOpen(std::move(onOpen)) {}
    void open() override {
        ++opened;
        if (onOpen)
            onOpen(*this);
    }
    void close() override {
        ++closed;
        MMScene::close();
    }

    std::function<void(TestScene&)> onOpen;
    int opened = 0;
    int closed = 0;
};

// Holds the log by reference, and clones share that log and tag, so the log must outlive the
// command and its clones.
class LogCommand : public MMCommand {
  public:
    LogCommand(MMStage* stage, MMTestLog& log, std::string tag)
        : MMCommand("log", stage), log(log), tag(std::move(tag)) {}
    MMCommand* clone() const override { return new LogCommand(getOwner(), log, tag); }
    void execute() override { log.push_back(tag); }

    MMTestLog& log;
    std::string tag;
};

// A push-button interpreter over one visual: inside means inside the visual's rectangle.
class ButtonInterpreter : public MMModalInterpreter {
  public:
    ButtonInterpreter(MMStage* stage, MMBoxBasedVisual* visual, MMTestLog& log)
        : MMModalInterpreter(stage), visual(visual), log(log) {}
    // Events are recorded before the base class handles them, so the list also holds those it
    // turns down.
    bool handleEvent(const MMStageEvent& event) override {
        events.push_back(event);
        return MMModalInterpreter::handleEvent(event);
    }
    // The rectangle is read afresh on each call, so the answer follows the visual if it moves.
    bool track(const MMStageEvent& event) override {
        const MMRect& r = visual->getRectangle();
        return event.x >= r.left && event.x < r.right && event.y >= r.top && event.y < r.bottom;
    }
    void endTracking() override { log.push_back("end tracking"); }
    void mouseEntered() override { log.push_back("entered"); }
    // Logs first, so whatever the base class triggers in the log comes after "left".
    void mouseLeft() override {
        log.push_back("left");
        MMModalInterpreter::mouseLeft();
    }

    MMBoxBasedVisual* visual;
    MMTestLog& log;
    std::vector<MMStageEvent> events;
};

// A molecule with a solid visual and a push button that logs "click <tag>".
class ButtonMolecule : public MMVisualMolecule {
  public:
    // The base class is built first with the new visual, which is why getStage() and solid() can
    // already be used to set up the interpreter. The visual is then given the address of that
    // member, which is valid only as long as the molecule.
    ButtonMolecule(MMBaseScene* scene, const MMRect& r, int32_t layer, uint32_t colour,
                   MMTestLog& log, const std::string& tag)
        : MMVisualMolecule(scene, new SolidVisual(r, layer, colour)),
          interpreter(getStage(), solid(), log) {
        interpreter.setCommand(new LogCommand(getStage(), log, "click " + tag));
        solid()->setMouseInterpreter(&interpreter);
    }
    // The cast holds as long as the molecule keeps the visual its constructor made.
    SolidVisual* solid() const { return static_cast<SolidVisual*>(getVisual()); }

    ButtonInterpreter interpreter;
};

// Three buttons on a grey background: red (0,0)-(20,20) layer 1, green (10,10)-(30,30)
// layer 2, blue (40,0)-(60,20) layer 1.
struct ButtonScene : TestScene {
    MMTestLog& log;
    // The button pointers stay null until the scene is opened.
    ButtonMolecule* red = nullptr;
    ButtonMolecule* green = nullptr;
    ButtonMolecule* blue = nullptr;
    ButtonScene(MMStage* stage, MMTestLog& l) : TestScene(stage), log(l) {
        // Building waits for open(). The point (15, 15) lies in both red and green, which gives
        // tests an overlap across layers; the background has no interpreter set here.
        onOpen = [this](TestScene&) {
            new MMVisualMolecule(this, new SolidVisual({0, 0, 64, 48}, 0, GREY));
            red = new ButtonMolecule(this, {0, 0, 20, 20}, 1, RED, log, "red");
            green = new ButtonMolecule(this, {10, 10, 30, 30}, 2, GREEN, log, "green");
            blue = new ButtonMolecule(this, {40, 0, 60, 20}, 1, BLUE, log, "blue");
        };
    }
};
