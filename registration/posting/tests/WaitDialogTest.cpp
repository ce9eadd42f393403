/*
 * Tests the waiting dialog that a post shows while a worker thread does the connecting.
 * DirectPoster skips the search for a proxy, and run() turns the exception of a failed post into
 * its text, empty on success. One test starves a child process of address space, the other cancels
 * a post to a loopback peer and then posts again.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/QtApplication.h"
#include "platform/dialog/testsupport/GoldenImage.h"
#include "platform/dialog/testsupport/ModalDialogs.h"
#include "platform/kernel/ResourceLimits.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/posting/CRegPoster.h"
#include "registration/testsupport/LoopbackPeer.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

class DirectPoster : public CRegPoster {
  protected:
    void FindConnection(ConnectionSettings& settings, const std::string&) override {
        settings.type = ConnectionSettings::Direct;
    }
};

std::string run(CRegPoster& poster) {
    poster.SetQuery("a=1");
    try {
        poster.Run();
        return "";
    } catch (CRegException* e) {
        std::string text(e->GetText());
        delete e;
        return text;
    }
}

// The bytes of address space the process holds now.
std::uint64_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    // VmSize is given in kB, hence the factor; stoull skips the blanks after the colon.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

} // namespace

// A bound on the address space leaves room for small allocations but none
// for the worker's stack, so the worker cannot be started.
TEST(WaitDialog, WorkerThatCannotStartEndsTheProcessWith100) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit is what is in use plus 1 MiB. Exit code 2 means that it could not be set and 1
    // that Run returned, so neither passes for 100.
    EXPECT_EXIT(
        {
            DirectPoster poster;
            poster.SetQuery("a=1");
            dup2(STDERR_FILENO, STDOUT_FILENO); // the console line, for the matcher
            if (!LimitOwnResource(ResourceLimit::AddressSpaceBytes,
                                  addressSpaceInUse() + (1 << 20)))
                std::_Exit(2);
            poster.Run();
            std::_Exit(1);
        },
        testing::ExitedWithCode(100), "Creating second thread for connecting failed! ");
}

TEST(WaitDialog, CancelButtonEndsThePostAndTheWorkerEndsTheDialog) {
    RegSandbox sandbox;
    QtApplication::ensure();
    RegOptions saved = GetRegOptions();
    GetRegOptions().connect = "directip";
    // The first connection gets no answer and is held until the client closes it, so only the
    // cancel can end that post; the second is answered.
    LoopbackPeer peer([](PeerConnection& c, int index) {
        c.readRequest();
        if (index == 0)
            c.waitForClose();
        else
            c.write("RESULT1=SUCCESS");
    });
    DirectPoster poster;
    poster.SetDirectServers("", ("127.0.0.1:" + std::to_string(peer.port()) + "/r").c_str());
    QImage shot;
    QString title, text;
    // Set up before run, which does not return while the dialog is open.
    clickWhenShown("Cancel", [&](QWidget& dialog) {
        shot = dialog.grab().toImage();
        title = dialog.windowTitle();
        text = dialog.findChild<QLabel*>()->text();
    });
    EXPECT_EQ(run(poster), "Your registration has been canceled.  ");
    EXPECT_EQ(title, "Zentrivo Product Registration");
    EXPECT_EQ(text, "Making connection...please wait");
    expectLooksLikeGolden(shot, ZV_GOLDEN_DIR, "wait-enu");
    // The same poster is used again: the earlier cancel must not carry over.
    EXPECT_EQ(run(poster), "");
    EXPECT_EQ(peer.connections(), 2);
    GetRegOptions() = saved;
}
