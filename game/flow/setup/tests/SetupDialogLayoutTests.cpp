// Every dialog of the set-up scene on the demo content keeps what it draws (buttons, radio
// buttons, check boxes, lists with their arrows, edit fields) inside its panel, clear of the
// panel's border, so that nothing straddles or touches it. Each dialog is kept as
// frames/setup/<dialog>.png beside the test program.
#include "game/flow/testsupport/SetupFixture.h"

#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/stage/MMVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "framework/uu/UUFileSystem.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/BoxVisual.h"
#include "game/flow/setup/GameStartDialogs.h"
#include "game/flow/setup/NetworkSetupStates.h"
#include "game/flow/setup/SetupStates.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace setuptest {
namespace {

// How far inside the panel's edge what a dialog draws begins: its 4-pixel border and a gap.
constexpr int32_t MARGIN = 10;

struct Dialog {
    const char* name;
    int32_t state;
    int32_t level = 1;
    int32_t arrangement = User::COMPUTER_OPPONENTS; // for the network set-up screens
};

void PrintTo(const Dialog& dialog, std::ostream* out) {
    *out << dialog.name;
}

class SetupDialogTest : public SetupTest, public ::testing::WithParamInterface<Dialog> {
  protected:
    // Opens the dialog on its level, above the preferences and the password entry below it.
    ScreenLayout* open(const Dialog& dialog) {
        user().gameMode = GAME_MODE_CHALLENGE;
        user().setPlayArrangement(dialog.arrangement);
        GameStartChoice::get().keyboardPlayers = 4; // every name field shown
        const int32_t below[] = {PREFERENCES_DIALOG, ENTER_PASSWORD_DIALOG};
        for (int32_t level = 1; level < dialog.level; ++level)
            context().getLevels().requestState(state(below[level - 1]), level);
        context().getLevels().requestState(state(dialog.state), dialog.level);
        cycles(10);
        if (auto* network = dynamic_cast<BaseNetworkState*>(state(dialog.state)))
            return network->getSet()->getLayout();
        return static_cast<BaseSetupDialogState*>(state(dialog.state))->getLayout();
    }
    void keep(const char* name) {
        UUPath program;
        ASSERT_TRUE(UUGetProgramFolder(program));
        const std::filesystem::path folder = std::filesystem::path(program.text()) / "frames/setup";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(harness->writePng((folder / (std::string(name) + ".png")).c_str()));
    }
};

TEST_P(SetupDialogTest, KeepsWhatItDrawsInsideItsPanel) {
    const Dialog& dialog = GetParam();
    ScreenLayout* layout = open(dialog);
    ASSERT_NE(layout, nullptr);
    ASSERT_GT(layout->getPictureCount(), 0);
    const MMVisual* panel = layout->getPicture(0)->getVisual();
    const MMRect edge = panel->getBoundsRect();
    const MMRect inside(edge.left + MARGIN, edge.top + MARGIN, edge.right - MARGIN,
                        edge.bottom - MARGIN);
    int32_t checked = 0;
    // The dialog on top draws above its panel; text boxes are left out (a title's box spans
    // the panel, the text inside it).
    for (MMVisual* visual : scene->getTopEnclosure()->getVisuals()) {
        if (!visual->isShown() || visual->getLayer() <= panel->getLayer() ||
            dynamic_cast<BoxVisual*>(visual) != nullptr)
            continue;
        MMRect bounds = visual->getBoundsRect();
        if (bounds.isEmpty())
            continue;
        ++checked;
        MMRect within = bounds;
        within.intersect(inside);
        EXPECT_EQ(within, bounds) << "a picture of layer " << visual->getLayer() << " at ("
                                  << bounds.left << ", " << bounds.top << ", " << bounds.right
                                  << ", " << bounds.bottom << ") reaches beyond (" << inside.left
                                  << ", " << inside.top << ", " << inside.right << ", "
                                  << inside.bottom << ")";
    }
    EXPECT_GT(checked, 0);
    keep(dialog.name);
}

INSTANTIATE_TEST_SUITE_P(
    SetupDialogs, SetupDialogTest,
    ::testing::Values(
        Dialog{"quit", SETUP_CONFIRM_QUIT}, Dialog{"preferences", PREFERENCES_DIALOG},
        Dialog{"password", ENTER_PASSWORD_DIALOG, 2},
        Dialog{"new-password", CHANGE_PASSWORD_DIALOG, 2},
        Dialog{"wrong-password", BAD_PASSWORD_DIALOG, 3},
        Dialog{"new-password-differs", BAD_CHANGE_PASSWORD_DIALOG, 3},
        Dialog{"traditional", TRADITIONAL_SPLASH_DIALOG},
        Dialog{"challenge", CHALLENGE_SPLASH_DIALOG},
        Dialog{"competition", COMPETITION_SPLASH_DIALOG}, Dialog{"players", CONNECTIVITY_DIALOG},
        Dialog{"others", KEYBOARD_SIGN_IN_DIALOG}, Dialog{"screen-name", INTERNET_SIGN_IN_DIALOG},
        Dialog{"local-network", NETWORK_MATCHMAKING, 1, User::LOCAL_NETWORK},
        Dialog{"opponents", COMPUTER_OPPONENT_DIALOG}, Dialog{"download", DOWNLOAD_PATCH_DIALOG}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = c == '-' ? '_' : c;
        return name;
    });

} // namespace
} // namespace setuptest
